#pragma once
// The module's way of telling the user something: failures of loads and saves, notices. Each
// module owns one TQvlMessages, so what one instance reports shows in that instance's editor
// and no other.
//
// The open editor installs a sink on its own thread. A message reported on that thread while the
// sink is installed goes straight to it (the editor shows it at once). A message reported
// anywhere else (a host thread loading a chunk, the editor thread with no editor open) cannot be
// shown from there: it is written to standard error and kept, and the editor shows what was kept
// at its next idle (DeliverPendingMessages).
//
// Thread rules:
// - editor thread only: InstallSink, RemoveSink, DeliverPendingMessages.
// - any thread but the audio thread: ReportMessage, ReportFailure, Log, TakePendingMessages,
//   HasPendingMessages (they lock a mutex that is held only to move a message, and allocate).
#include "Units/QvlMessageTypes.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace krelto {

struct TQvlMessage {
  std::string Text;
  std::string Caption;
  TMessageKind Kind = TMessageKind::Warning;
  TMessageButtons Buttons{TMessageButton::OK};
};


class TQvlMessages {
 public:
  using TSink = std::function<void(const TQvlMessage&)>;

  // Older messages are dropped beyond this many, so a host that keeps failing while no editor is
  // open cannot grow the list without end. Standard error still has all of them.
  static constexpr size_t kMaxPendingMessages = 16;

  // ProductName starts each line written to standard error.
  explicit TQvlMessages(std::string productName);

  // Never throws: a failure to show or keep a message must not become a failure of its own in the
  // catch handler that reports it. If the sink throws, the message is kept instead.
  void ReportMessage(TQvlMessage message) noexcept;
  // Written to standard error only, neither shown nor kept: for failures the user need not see
  // in the editor (a host handing over a state that was never ours).
  void Log(const TQvlMessage& message) const noexcept;
  // A warning with OK whose text is FailureText(action, failure.what()).
  void ReportFailure(std::string_view action, std::string_view caption,
                     const std::exception& failure) noexcept;

  // The calling thread becomes the editor thread until RemoveSink.
  void InstallSink(TSink sink);
  void RemoveSink();
  // Hands every kept message to the sink, oldest first; nothing without a sink on this thread.
  // They were written to standard error when kept, so one that the sink fails to show (throws)
  // is skipped.
  void DeliverPendingMessages();

  std::vector<TQvlMessage> TakePendingMessages();
  bool HasPendingMessages() const;

 private:
  void Keep(TQvlMessage message) noexcept;

  std::string FProductName;
  mutable std::mutex FLock;
  std::deque<TQvlMessage> FPending;
  // Read by any thread under FLock; the sink itself is touched only by the thread recorded here.
  std::thread::id FSinkThread;
  TSink FSink;
};

} // namespace krelto
