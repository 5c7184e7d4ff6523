#include "plugin/QvlMessages.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace krelto {

namespace {

// One line per message in the log: runs of line breaks become one blank.
std::string LogLine(std::string_view ProductName, const TQvlMessage& Message) {
  std::string line(ProductName);
  line += ": ";
  if (!Message.Caption.empty()) {
    line += Message.Caption;
    line += ": ";
  }
  bool inBreak = false;
  for (char c : Message.Text) {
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

std::string FailureText(std::string_view Action, std::string_view Message) {
  std::string text(Action);
  text += "\r\n\r\n\"";
  text += Message;
  text += '"';
  return text;
}

TQvlMessages::TQvlMessages(std::string ProductName) : FProductName(std::move(ProductName)) {}

void TQvlMessages::ReportMessage(TQvlMessage Message) noexcept {
  try {
    TSink sink;
    {
      std::lock_guard lock(FLock);
      if (FSinkThread == std::this_thread::get_id())
        sink = FSink;
    }
    if (sink) {
      sink(Message);
      return;
    }
  } catch (...) {
    // The editor could not show it; keeping it is the next best thing.
  }
  Keep(std::move(Message));
}

void TQvlMessages::ReportFailure(std::string_view Action, std::string_view Caption,
                                 const std::exception& Failure) noexcept {
  try {
    ReportMessage(TQvlMessage{FailureText(Action, Failure.what()),
                              std::string(Caption),
                              TMessageKind::Warning,
                              {TMessageButton::OK}});
  } catch (...) {
    // Building the texts ran out of memory: nothing sensible is left to report with.
  }
}

void TQvlMessages::Keep(TQvlMessage Message) noexcept {
  try {
    const std::string line = LogLine(FProductName, Message);
    std::fputs(line.c_str(), stderr);
    std::lock_guard lock(FLock);
    FPending.push_back(std::move(Message));
    while (FPending.size() > kMaxPendingMessages)
      FPending.pop_front();
  } catch (...) {
    // Out of memory: the message is lost, which is all that can happen to it now.
  }
}

void TQvlMessages::InstallSink(TSink Sink) {
  std::lock_guard lock(FLock);
  FSink.swap(Sink);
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
