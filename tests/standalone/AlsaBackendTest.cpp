// The ALSA sequencer path without a sequencer device: its event translation, and its periods
// on a fake queue clock: input placed at the frame its stamp names, output scheduled at a
// fixed latency after the moment it answers, however late the thread runs.
#include "formats/standalone/AlsaBackend.h"
#include "formats/standalone/AlsaEvents.h"
#include "formats/standalone/StandaloneProcessor.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <deque>

using namespace krelto;
using namespace krelto::standalone;
using namespace krelto::test;

namespace {

// snd_seq_ev_clear zeroes the event, so its flags, time stamp and source start at zero before the
// note fields are set.
snd_seq_event_t Note(unsigned char type, int channel, int note, int velocity) {
  snd_seq_event_t e;
  snd_seq_ev_clear(&e);
  e.type = type;
  e.data.note.channel = static_cast<unsigned char>(channel);
  e.data.note.note = static_cast<unsigned char>(note);
  e.data.note.velocity = static_cast<unsigned char>(velocity);
  return e;
}

// The same for control-type events, which keep the value in data.control instead of data.note.
snd_seq_event_t Control(unsigned char type, int channel, unsigned int param, int value) {
  snd_seq_event_t e;
  snd_seq_ev_clear(&e);
  e.type = type;
  e.data.control.channel = static_cast<unsigned char>(channel);
  e.data.control.param = param;
  e.data.control.value = value;
  return e;
}

// Each way: the sequencer's event and the wire bytes it stands for.
TEST(AlsaEvents, ChannelMessagesBothWays) {
  struct TCase {
    snd_seq_event_t Event;
    TCoreMidiEvent Message;
  };
  // Pitch bend maps -8192..8191 to 14 bits centred on 8192: 0 becomes LSB 0, MSB 64; 8191 becomes
  // 127, 127; -8192 becomes 0, 0. Program change and channel pressure carry their value in the
  // first data byte.
  const TCase cases[] = {
      {Note(SND_SEQ_EVENT_NOTEON, 0, 60, 100), {0, 0x90, 60, 100}},
      {Note(SND_SEQ_EVENT_NOTEON, 3, 61, 0), {0, 0x93, 61, 0}}, // a release spelt as note-on
      {Note(SND_SEQ_EVENT_NOTEOFF, 15, 62, 40), {0, 0x8F, 62, 40}},
      {Note(SND_SEQ_EVENT_KEYPRESS, 1, 63, 70), {0, 0xA1, 63, 70}},
      {Control(SND_SEQ_EVENT_CONTROLLER, 2, 64, 127), {0, 0xB2, 64, 127}},
      {Control(SND_SEQ_EVENT_PGMCHANGE, 4, 0, 12), {0, 0xC4, 12, 0}},
      {Control(SND_SEQ_EVENT_CHANPRESS, 5, 0, 33), {0, 0xD5, 33, 0}},
      {Control(SND_SEQ_EVENT_PITCHBEND, 6, 0, -8192), {0, 0xE6, 0, 0}},
      {Control(SND_SEQ_EVENT_PITCHBEND, 6, 0, 0), {0, 0xE6, 0, 64}},
      {Control(SND_SEQ_EVENT_PITCHBEND, 6, 0, 8191), {0, 0xE6, 127, 127}},
  };
  for (const TCase& c : cases) {
    TCoreMidiEvent message;
    ASSERT_TRUE(FromSequencerEvent(c.Event, message)) << int(c.Event.type);
    EXPECT_EQ(message, c.Message) << int(c.Event.type);
    snd_seq_event_t back;
    ASSERT_TRUE(ToSequencerEvent(c.Message, back));
    EXPECT_EQ(back.type, c.Event.type);
    // Note-type events are compared on note fields and the others on control fields.
    if (back.type >= SND_SEQ_EVENT_NOTE && back.type <= SND_SEQ_EVENT_KEYPRESS) {
      EXPECT_EQ(back.data.note.channel, c.Event.data.note.channel);
      EXPECT_EQ(back.data.note.note, c.Event.data.note.note);
      EXPECT_EQ(back.data.note.velocity, c.Event.data.note.velocity);
    } else {
      EXPECT_EQ(back.data.control.channel, c.Event.data.control.channel);
      EXPECT_EQ(back.data.control.param, c.Event.data.control.param);
      EXPECT_EQ(back.data.control.value, c.Event.data.control.value);
    }
  }
  // What is no channel message stays behind.
  for (const unsigned char type : {SND_SEQ_EVENT_SYSEX, SND_SEQ_EVENT_CLOCK, SND_SEQ_EVENT_START,
                                   SND_SEQ_EVENT_CONTROL14, SND_SEQ_EVENT_PORT_START}) {
    TCoreMidiEvent message;
    // Note() only supplies an event of each type here; translation must refuse them all.
    EXPECT_FALSE(FromSequencerEvent(Note(type, 0, 60, 100), message)) << int(type);
  }
}

// A stamp yields nanoseconds only when real-time; RealTime splits 3'000'000'123 into 3 s and 123
// ns. Port start and client exit mean ports changed, a subscription means connections changed, and
// a note means nothing.
TEST(AlsaEvents, StampsAndAnnouncements) {
  snd_seq_event_t e = Note(SND_SEQ_EVENT_NOTEON, 0, 60, 100);
  e.flags = SND_SEQ_TIME_STAMP_TICK;
  EXPECT_FALSE(StampNanoseconds(e)) << "a tick stamp is no time";
  e.flags = SND_SEQ_TIME_STAMP_REAL;
  e.time.time = RealTime(3'000'000'123);
  EXPECT_EQ(e.time.time.tv_sec, 3u);
  EXPECT_EQ(e.time.time.tv_nsec, 123u);
  EXPECT_EQ(StampNanoseconds(e), 3'000'000'123u);

  EXPECT_EQ(ClassifyAnnouncement(Note(SND_SEQ_EVENT_PORT_START, 0, 0, 0)),
            TAnnouncement::PortsChanged);
  EXPECT_EQ(ClassifyAnnouncement(Note(SND_SEQ_EVENT_CLIENT_EXIT, 0, 0, 0)),
            TAnnouncement::PortsChanged);
  EXPECT_EQ(ClassifyAnnouncement(Note(SND_SEQ_EVENT_PORT_SUBSCRIBED, 0, 0, 0)),
            TAnnouncement::ConnectionsChanged);
  EXPECT_EQ(ClassifyAnnouncement(Note(SND_SEQ_EVENT_NOTEON, 0, 0, 0)), TAnnouncement::None);
}

// A sequencer whose queue clock the test sets; what is received waits in a list, what is sent
// is recorded with its scheduled time.
class TFakeSequencer final : public IAlsaSequencer {
 public:
  struct TSent {
    uint64_t Time;
    snd_seq_event_t Event;
  };
  // Owned by the fixture and held by reference, so the test can set the clock, queue input and
  // read sends after the backend owns the fake.
  struct TShared {
    uint64_t Now = 0;
    std::deque<snd_seq_event_t> Incoming;
    std::vector<TSent> Sent;
    size_t Room = SIZE_MAX; // events Send takes before it refuses
    int Flushes = 0;
  };
  explicit TFakeSequencer(TShared& shared) : S(shared) {}

  uint64_t Now() override { return S.Now; }
  bool Receive(snd_seq_event_t& event) override {
    if (S.Incoming.empty())
      return false;
    event = S.Incoming.front();
    S.Incoming.pop_front();
    return true;
  }
  // Each accepted event uses up one unit of Room; at zero, Send refuses without recording.
  bool Send(snd_seq_event_t& event, uint64_t nanoseconds) override {
    if (S.Room == 0)
      return false;
    --S.Room;
    S.Sent.push_back({nanoseconds, event});
    return true;
  }
  void Flush() override { ++S.Flushes; }
  std::string ClientName() override { return "Krelto"; }
  // The fake reports no ports and refuses every connection change.
  std::vector<std::string> AvailablePorts(TPortDirection) override { return {}; }
  std::vector<std::string> Connections(TPortDirection) override { return {}; }
  bool PortExists(const std::string&) override { return false; }
  bool Connect(TPortDirection, const std::string&) override { return false; }
  bool Disconnect(TPortDirection, const std::string&) override { return false; }

 private:
  TShared& S;
};

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kOrigin = 5 * kMs; // the queue had run a while before the backend attached
// A frame at 48 kHz is 20833.3 ns; the latency is two periods of 128 frames.
constexpr uint64_t kLatency = 256 * kNanosecondsPerSecond / 48000;

// Notes 1 and 2 start 10 and 20 ms late, which is 480 and 960 frames at 48 kHz. The clock is set
// to kOrigin before Attach, and the expected frames below count from there.
struct TAlsaFixture {
  TAlsaFixture() : Processor(F.Core, TTransportMode::Counter) {
    F.SetChord(0, 0, {{0, 0}, {4, 1}, {7, 2}});
    F.Core.SetParameterAutomated(ParameterIndex(1, pkStart), 10);
    F.Core.SetParameterAutomated(ParameterIndex(2, pkStart), 20);
    S.Now = kOrigin;
    Backend.Attach(Processor);
  }
  // A keyboard's event, stamped by the queue at `time`.
  void Arrive(snd_seq_event_t event, uint64_t time) {
    // Marks the event as stamped with real time so StampNanoseconds can read it.
    event.flags = SND_SEQ_TIME_STAMP_REAL;
    event.time.time = RealTime(time);
    event.source.client = 20;
    S.Incoming.push_back(event);
  }
  // Note-ons sent: their notes and scheduled times.
  std::vector<std::pair<int, uint64_t>> NoteOns() const {
    std::vector<std::pair<int, uint64_t>> result;
    for (const TFakeSequencer::TSent& s : S.Sent)
      if (s.Event.type == SND_SEQ_EVENT_NOTEON)
        result.push_back({s.Event.data.note.note, s.Time});
    return result;
  }

  // Declaration order matters: Processor is built from F.Core, and Backend's fake holds S, so both
  // are declared after what they use.
  TCoreFixture F;
  TStandaloneProcessor Processor;
  TFakeSequencer::TShared S;
  TAlsaBackend Backend{std::make_unique<TFakeSequencer>(S)};
};

TEST(AlsaBackend, OutputLeavesAFixedLatencyAfterTheStampedInput) {
  // The thread wakes on time, or late by up to a period and a half, or after several periods at
  // once: the schedule is the same.
  for (const uint64_t wakeStep : {uint64_t{2'666'667}, uint64_t{6'000'000}, uint64_t{19'000'000}}) {
    TAlsaFixture a;
    // 7.4 ms after the origin at 48 frames per ms is 355.2, hence frame 355.
    const uint64_t press = kOrigin + 7 * kMs + 400'000; // frame 355 of the timeline
    a.Arrive(Note(SND_SEQ_EVENT_NOTEON, 0, 60, 100), press);
    // Wakes from the press until 60 ms after the origin, past the 20 ms note's period.
    for (a.S.Now = press; a.S.Now < kOrigin + 60 * kMs; a.S.Now += wakeStep)
      a.Backend.RunDuePeriods();
    // Each note's expected time is its frame plus kLatencyFrames, mapped back to queue time; the
    // chord notes follow 480 and 960 frames after the root.
    const uint64_t at = a.Backend.TimeOfFrame(355 + TAlsaBackend::kLatencyFrames);
    EXPECT_EQ(a.Backend.FrameAtTime(press), 355u);
    EXPECT_EQ(a.NoteOns(),
              (std::vector<std::pair<int, uint64_t>>{
                  {60, at},
                  {64, a.Backend.TimeOfFrame(355 + 480 + TAlsaBackend::kLatencyFrames)},
                  {67, a.Backend.TimeOfFrame(355 + 960 + TAlsaBackend::kLatencyFrames)}}))
        << "waking every " << wakeStep << " ns";
    // The latency: two periods, give or take the frame's rounding.
    EXPECT_NEAR(static_cast<double>(at - press), static_cast<double>(kLatency), 21000.0);
    for (const TFakeSequencer::TSent& s : a.S.Sent)
      EXPECT_EQ(s.Event.data.note.channel, 0);
    // The backend flushed its sends at least once.
    EXPECT_GT(a.S.Flushes, 0);
  }
}

// With both delays zeroed, the whole chord starts at the press. The release, 1 ms into the origin
// vs 9 ms, lands at frame 432 of a later period. Both are queued before the first wake at 12 ms,
// yet each acts at its own frame.
TEST(AlsaBackend, EventsOfLaterPeriodsWaitForThem) {
  TAlsaFixture a;
  a.F.Core.SetParameterAutomated(ParameterIndex(1, pkStart), 0);
  a.F.Core.SetParameterAutomated(ParameterIndex(2, pkStart), 0);
  // Both arrive before the thread wakes, in different periods: each acts at its own frame.
  a.Arrive(Note(SND_SEQ_EVENT_NOTEON, 0, 60, 100), kOrigin + 1 * kMs);
  a.Arrive(Note(SND_SEQ_EVENT_NOTEOFF, 0, 60, 0), kOrigin + 9 * kMs);
  a.S.Now = kOrigin + 12 * kMs;
  a.Backend.RunDuePeriods();
  a.S.Now = kOrigin + 30 * kMs;
  a.Backend.RunDuePeriods();
  std::vector<std::pair<int, uint64_t>> offs;
  for (const TFakeSequencer::TSent& s : a.S.Sent)
    if (s.Event.type == SND_SEQ_EVENT_NOTEOFF)
      offs.push_back({s.Event.data.note.note, s.Time});
  const uint64_t pressFrame = a.Backend.FrameAtTime(kOrigin + 1 * kMs);
  const uint64_t releaseFrame = a.Backend.FrameAtTime(kOrigin + 9 * kMs);
  EXPECT_EQ(pressFrame, 48u);
  EXPECT_EQ(releaseFrame, 432u);
  EXPECT_EQ(a.NoteOns().front(),
            std::pair(60, a.Backend.TimeOfFrame(pressFrame + TAlsaBackend::kLatencyFrames)));
  // One note-off for each of the three chord notes, all at the release frame plus latency.
  ASSERT_EQ(offs.size(), 3u);
  for (const auto& [note, time] : offs)
    EXPECT_EQ(time, a.Backend.TimeOfFrame(releaseFrame + TAlsaBackend::kLatencyFrames)) << note;
}

// After a ten-second stall the backend counts one xrun and runs at most two periods instead of the
// thousands it missed. Status reports ALSA, 48 kHz and the period size as buffer.
TEST(AlsaBackend, FarBehindSkipsToThePresent) {
  TAlsaFixture a;
  a.S.Now = kOrigin + 10 * kNanosecondsPerSecond; // the thread stalled for ten seconds
  a.Backend.RunDuePeriods();
  const TBackendStatus status = a.Backend.Status();
  EXPECT_EQ(status.Xruns, 1u);
  EXPECT_LE(status.Periods, 2u) << "it did not run the periods it missed";
  EXPECT_EQ(status.Backend, "ALSA");
  EXPECT_EQ(status.SampleRate, 48000u);
  EXPECT_EQ(status.BufferSize, TAlsaBackend::kPeriodFrames);
  // Then it goes on in step.
  a.Arrive(Note(SND_SEQ_EVENT_NOTEON, 0, 60, 100), a.S.Now);
  a.S.Now += 3 * kMs;
  a.Backend.RunDuePeriods();
  ASSERT_FALSE(a.NoteOns().empty());
  EXPECT_GT(a.NoteOns().front().second, a.S.Now - 3 * kMs);
}

// Announcements from the system client become notices. The second take reports PortsChanged false,
// so taking clears the earlier notice.
TEST(AlsaBackend, AnnouncementsBecomeNotices) {
  TAlsaFixture a;
  snd_seq_event_t start = Note(SND_SEQ_EVENT_PORT_START, 0, 0, 0);
  start.source.client = SND_SEQ_CLIENT_SYSTEM;
  a.S.Incoming.push_back(start);
  a.S.Now += kMs;
  a.Backend.RunDuePeriods();
  TBackendNotices notices = a.Backend.TakeNotices();
  EXPECT_TRUE(notices.PortsChanged);
  EXPECT_FALSE(notices.ConnectionsChanged);
  snd_seq_event_t subscribed = Note(SND_SEQ_EVENT_PORT_SUBSCRIBED, 0, 0, 0);
  subscribed.source.client = SND_SEQ_CLIENT_SYSTEM;
  a.S.Incoming.push_back(subscribed);
  a.S.Now += kMs;
  a.Backend.RunDuePeriods();
  notices = a.Backend.TakeNotices();
  EXPECT_FALSE(notices.PortsChanged);
  EXPECT_TRUE(notices.ConnectionsChanged);
  EXPECT_TRUE(a.S.Sent.empty()) << "announcements are not MIDI";
}

TEST(AlsaBackend, WhatTheSequencerRefusedGoesOutNextPeriod) {
  TAlsaFixture a;
  a.F.Core.SetParameterAutomated(ParameterIndex(1, pkStart), 0);
  a.F.Core.SetParameterAutomated(ParameterIndex(2, pkStart), 0);
  // Room for one send: the first period gets only the root note out; the other two chord notes are
  // refused.
  a.S.Room = 1;
  a.Arrive(Note(SND_SEQ_EVENT_NOTEON, 0, 60, 100), kOrigin + 100'000);
  a.S.Now = kOrigin + 3 * kMs; // one period
  a.Backend.RunDuePeriods();
  ASSERT_EQ(a.NoteOns().size(), 1u);
  a.S.Room = SIZE_MAX;
  a.S.Now += 3 * kMs;
  a.Backend.RunDuePeriods();
  const auto ons = a.NoteOns();
  ASSERT_EQ(ons.size(), 3u);
  EXPECT_EQ(ons[1].first, 64);
  EXPECT_EQ(ons[2].first, 67);
  // Refused notes leave at frame 128, the next period's first frame, plus latency, not at their
  // own earlier frame.
  EXPECT_EQ(ons[1].second, a.Backend.TimeOfFrame(128 + TAlsaBackend::kLatencyFrames))
      << "at the next period's start";
}

} // namespace
