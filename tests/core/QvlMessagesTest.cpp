// Where a module's messages go: straight to its open editor on the editor thread, else kept (and
// logged) until that editor's next idle.
#include "core/QvlMessages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace krelto {
namespace {

// Builds an Information message with caption "Caption" and one OK button, so the expected log
// lines read "Krelto: Caption: " followed by the text.
TQvlMessage Notice(const std::string& text) {
  return TQvlMessage{text, "Caption", TMessageKind::Information, {TMessageButton::OK}};
}

// Keeps only each message's Text, so a whole list compares in one EXPECT_EQ.
std::vector<std::string> Texts(const std::vector<TQvlMessage>& messages) {
  std::vector<std::string> texts;
  for (const TQvlMessage& m : messages)
    texts.push_back(m.Text);
  return texts;
}

using TextList = std::vector<std::string>;

TEST(Messages, FailureTextQuotesTheFailure) {
  // FailureText puts a CRLF blank line between the message and the failure and quotes the failure,
  // even when the failure is empty.
  EXPECT_EQ(FailureText("Error loading preset.", "Stream read error"),
            "Error loading preset.\r\n\r\n\"Stream read error\"");
  EXPECT_EQ(FailureText("Error saving settings.", ""), "Error saving settings.\r\n\r\n\"\"");
}

TEST(Messages, WithoutEditorTheyAreKeptAndLogged) {
  TQvlMessages messages("Krelto");
  ::testing::internal::CaptureStderr();
  messages.ReportMessage(Notice("one"));
  // The log turns the newline inside the failure into a space and leaves out the CRLF blank line,
  // while the kept message below keeps both.
  messages.ReportFailure("Error loading preset.", "Load Preset", std::runtime_error("bad\nfile"));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "Krelto: Caption: one\n"
                 "Krelto: Load Preset: Error loading preset. \"bad file\"\n");

  EXPECT_TRUE(messages.HasPendingMessages());
  // Taking the messages empties the kept list, so a second take returns nothing.
  const std::vector<TQvlMessage> kept = messages.TakePendingMessages();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].Text, "one");
  EXPECT_EQ(kept[0].Kind, TMessageKind::Information);
  EXPECT_EQ(kept[1].Text, "Error loading preset.\r\n\r\n\"bad\nfile\"");
  EXPECT_EQ(kept[1].Caption, "Load Preset");
  // ReportFailure keeps its message as a Warning with only an OK button.
  EXPECT_EQ(kept[1].Kind, TMessageKind::Warning);
  EXPECT_EQ(kept[1].Buttons, (TMessageButtons{TMessageButton::OK}));
  EXPECT_FALSE(messages.HasPendingMessages());
  EXPECT_TRUE(messages.TakePendingMessages().empty());
}

TEST(Messages, OnTheEditorThreadTheSinkShowsThemAtOnce) {
  TQvlMessages messages("Krelto");
  std::vector<TQvlMessage> shown;
  // Reporting on the same thread that installed the sink calls the sink at once, with nothing
  // logged and nothing kept.
  messages.InstallSink([&](const TQvlMessage& m) { shown.push_back(m); });
  ::testing::internal::CaptureStderr();
  messages.ReportMessage(Notice("now"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Texts(shown), TextList{"now"});
  EXPECT_FALSE(messages.HasPendingMessages());

  // After the editor closes, messages wait again.
  messages.RemoveSink();
  ::testing::internal::CaptureStderr();
  messages.ReportMessage(Notice("later"));
  ::testing::internal::GetCapturedStderr();
  // After RemoveSink the old sink is no longer called.
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(Texts(messages.TakePendingMessages()), TextList{"later"});
}

TEST(Messages, OtherThreadsWaitForTheNextIdle) {
  TQvlMessages messages("Krelto");
  std::vector<TQvlMessage> shown;
  messages.InstallSink([&](const TQvlMessage& m) { shown.push_back(m); });
  ::testing::internal::CaptureStderr();
  std::thread host([&] {
    messages.ReportMessage(Notice("a"));
    messages.ReportMessage(Notice("b"));
    // A thread that is not the editor's delivers nothing, even with a sink installed.
    messages.DeliverPendingMessages();
  });
  // Joining first makes sure both messages are kept before this thread delivers them.
  host.join();
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(shown.empty());
  // Delivering on the thread that installed the sink shows the kept messages in the order they
  // were reported.
  messages.DeliverPendingMessages();
  EXPECT_EQ(Texts(shown), (TextList{"a", "b"}));
  EXPECT_FALSE(messages.HasPendingMessages());
}

TEST(Messages, InstancesKeepTheirMessagesApart) {
  TQvlMessages first("Krelto");
  TQvlMessages second("Krelto");
  std::vector<TQvlMessage> shownBySecond;
  second.InstallSink([&](const TQvlMessage& m) { shownBySecond.push_back(m); });
  ::testing::internal::CaptureStderr();
  first.ReportMessage(Notice("first's"));
  ::testing::internal::GetCapturedStderr();
  // The second instance has nothing pending, because each instance keeps its own list.
  second.DeliverPendingMessages();
  EXPECT_TRUE(shownBySecond.empty());
  EXPECT_EQ(Texts(first.TakePendingMessages()), TextList{"first's"});
}

TEST(Messages, TheKeptListHoldsTheNewestAndSurvivesAFailingSink) {
  TQvlMessages messages("Krelto");
  // The sink always throws. The throw must not reach the test, and the messages must still be
  // kept.
  messages.InstallSink([](const TQvlMessage&) { throw std::runtime_error("no window"); });
  ::testing::internal::CaptureStderr();
  // Three more messages than the limit: the three oldest are dropped, so the kept list runs from
  // "3" to reported - 1.
  const size_t reported = TQvlMessages::kMaxPendingMessages + 3;
  for (size_t i = 0; i < reported; ++i)
    messages.ReportMessage(Notice(std::to_string(i)));
  const std::string log = ::testing::internal::GetCapturedStderr();
  // Message 0 was still logged, even though it was later dropped from the kept list.
  EXPECT_NE(log.find("Krelto: Caption: 0\n"), std::string::npos);

  const TextList kept = Texts(messages.TakePendingMessages());
  ASSERT_EQ(kept.size(), TQvlMessages::kMaxPendingMessages);
  EXPECT_EQ(kept.front(), "3");
  EXPECT_EQ(kept.back(), std::to_string(reported - 1));
}

// Run under ThreadSanitizer this shows the kept list is safe to fill from host threads while the
// editor thread delivers.
TEST(Messages, HostThreadsReportWhileTheEditorDelivers) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 4;
  // Keeping the total within the limit means no message is dropped, so the loop below can reach
  // all 16.
  static_assert(kThreads * kPerThread <= int(TQvlMessages::kMaxPendingMessages));
  TQvlMessages messages("Krelto");
  std::vector<std::string> shown;
  messages.InstallSink([&](const TQvlMessage& m) { shown.push_back(m.Text); });
  ::testing::internal::CaptureStderr();
  std::vector<std::thread> hosts;
  for (int t = 0; t < kThreads; ++t)
    hosts.emplace_back([&messages, t] {
      for (int i = 0; i < kPerThread; ++i)
        messages.ReportMessage(Notice(std::to_string(t * kPerThread + i)));
    });
  // The main thread keeps delivering while the hosts report, which is the overlap ThreadSanitizer
  // checks.
  while (shown.size() < size_t(kThreads * kPerThread)) {
    messages.DeliverPendingMessages();
    std::this_thread::yield();
  }
  for (std::thread& h : hosts)
    h.join();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown.size(), size_t(kThreads * kPerThread));
  EXPECT_FALSE(messages.HasPendingMessages());
}

} // namespace
} // namespace krelto
