#include "core/QvlMessages.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace krelto {

namespace {

// One line per message in the log: runs of line breaks become one blank.
std::string LogLine(std::string_view productName, const TQvlMessage& message) {
  std::string line(productName);
  line += ": ";
  if (!message.Caption.empty()) {
    line += message.Caption;
    line += ": ";
  }
  bool inBreak = false;
  for (char c : message.Text) {
    const bool isBreak = c == '\r' || c == '\n';
    if (!isBreak)
      line += c;
    else if (!inBreak)
      line += ' ';
    inBreak = isBreak;
  }
  line += '\n';
  return line;
}

} // namespace


TQvlMessages::TQvlMessages(std::string productName) : FProductName(std::move(productName)) {}

void TQvlMessages::ReportMessage(TQvlMessage message) noexcept {
  try {
    TSink sink;
    {
      std::lock_guard lock(FLock);
      if (FSinkThread == std::this_thread::get_id())
        sink = FSink;
    }
    if (sink) {
      sink(message);
      return;
    }
  } catch (...) {
    // The editor could not show it; keeping it is the next best thing.
  }
  Keep(std::move(message));
}

void TQvlMessages::ReportFailure(std::string_view action, std::string_view caption,
                                 const std::exception& failure) noexcept {
  try {
    ReportMessage(TQvlMessage{FailureText(action, failure.what()),
                              std::string(caption),
                              TMessageKind::Warning,
                              {TMessageButton::OK}});
  } catch (...) {
    // Building the texts ran out of memory: nothing sensible is left to report with.
  }
}

void TQvlMessages::Log(const TQvlMessage& message) const noexcept {
  try {
    std::fputs(LogLine(FProductName, message).c_str(), stderr);
  } catch (...) {
    // Out of memory: the line is lost, which is all that can happen to it now.
  }
}

void TQvlMessages::Keep(TQvlMessage message) noexcept {
  try {
    Log(message);
    std::lock_guard lock(FLock);
    FPending.push_back(std::move(message));
    while (FPending.size() > kMaxPendingMessages)
      FPending.pop_front();
  } catch (...) {
    // Out of memory: the message is lost, which is all that can happen to it now.
  }
}

void TQvlMessages::InstallSink(TSink sink) {
  std::lock_guard lock(FLock);
  FSink.swap(sink);
  FSinkThread = std::this_thread::get_id();
}

void TQvlMessages::RemoveSink() {
  TSink old;
  std::lock_guard lock(FLock);
  FSink.swap(old);
  FSinkThread = std::thread::id();
}

void TQvlMessages::DeliverPendingMessages() {
  TSink sink;
  std::deque<TQvlMessage> pending;
  {
    std::lock_guard lock(FLock);
    if (FSinkThread != std::this_thread::get_id() || !FSink || FPending.empty())
      return;
    sink = FSink;
    pending.swap(FPending);
  }
  for (const TQvlMessage& message : pending) {
    try {
      sink(message);
    } catch (...) {
      // Already on standard error; the rest still deserve their chance.
    }
  }
}

std::vector<TQvlMessage> TQvlMessages::TakePendingMessages() {
  std::deque<TQvlMessage> pending;
  {
    std::lock_guard lock(FLock);
    pending.swap(FPending);
  }
  return {std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end())};
}

bool TQvlMessages::HasPendingMessages() const {
  std::lock_guard lock(FLock);
  return !FPending.empty();
}

} // namespace krelto
