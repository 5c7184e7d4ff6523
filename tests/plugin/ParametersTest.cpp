// The thirty automation parameters: host values, setup fields, display texts, notices.
#include "support/PluginFixture.h"
#include "vst/VSTHostText.h"

#include <stdexcept>

using namespace krelto;
using namespace krelto::test;

namespace {

const std::string kMinus = "\xE2\x88\x92";

// Each case sets one normalized host value on a fresh fixture, then checks the integer the note
// setup receives and the text the host is shown. For example, index 8 at 0.25 gives EndDelay 250
// and "250 ms", index 24 at 1.0 gives 1000 ms, and index 16 maps 0.25, 0.5 and 0.75 to -50, 0 and
// +50. In every case Position equals Index / 6.
TEST(Parameters, HostValuesReachSetupAndDisplay) {
  struct Case {
    int Index;
    float HostValue;
    int Position;
    // A pointer to member lets one table check any setup field; c.*Field picks it out of the note
    // setup.
    TNoteValue TNoteSetupItem::*Field;
    int SetupValue;
    std::string Display;
  } cases[] = {
      {8, 0.25f, 1, &TNoteSetupItem::EndDelay, 250, "250 ms"},
      {16, 0.25f, 2, &TNoteSetupItem::VelocityScale, -50, kMinus + "50%"},
      {16, 0.5f, 2, &TNoteSetupItem::VelocityScale, 0, "0%"},
      {16, 0.75f, 2, &TNoteSetupItem::VelocityScale, 50, "+50%"},
      {5, 1.0f, 0, &TNoteSetupItem::VelocityRandom, 200, "200"},
      {24, 1.0f, 4, &TNoteSetupItem::StartDelay, 1000, "1000 ms"},
      {25, 0.0005f, 4, &TNoteSetupItem::StartRandom, 0, "0 ms"},  // 0.5 ms rounds to even 0
      {27, 1.5f, 4, &TNoteSetupItem::EndRandom, 1000, "1000 ms"}, // host values are clamped
      {27, -1.0f, 4, &TNoteSetupItem::EndRandom, 0, "0 ms"},
  };
  // Each case gets its own fixture, so a value set by an earlier case cannot show up in a later
  // one.
  for (const Case& c : cases) {
    TPluginFixture f;
    f.Host.SetParameter(c.Index, c.HostValue);
    EXPECT_EQ(f.Core->NoteSetup()[c.Position].*c.Field, c.SetupValue) << c.Index;
    // As the host reads it: UTF-8 on Linux, the system code page on Windows.
    EXPECT_EQ(f.Host.ParameterDisplay(c.Index), vst::ToHostText(c.Display, c.Display.size()))
        << c.Index;
  }
}

// The stored plain value keeps its fraction, but the setup field is an integer rounded half to
// even: 12.5 becomes 12 and 13.5 becomes 14. The host then reads 13.5 / 1000 = 0.0135.
TEST(Parameters, PlainValueKeptWhileSetupRounds) {
  TPluginFixture f;
  f.SetPlain("Note1 Start", 12.5f);
  EXPECT_FLOAT_EQ((*f.Core->ParameterValues)[0].Value, 12.5f);
  EXPECT_EQ(f.Core->NoteSetup()[0].StartDelay, 12);
  f.SetPlain("Note1 Start", 13.5f);
  EXPECT_EQ(f.Core->NoteSetup()[0].StartDelay, 14);
  EXPECT_FLOAT_EQ(f.Host.GetParameter(0), 0.0135f);
  // Indices outside 0..29 read as 0 instead of failing: 30 is one past the last parameter and -1
  // is before the first.
  EXPECT_EQ(f.Core->ParameterValue(30), 0.0f);
  EXPECT_EQ(f.Core->ParameterValue(-1), 0.0f);
}

// Name lookup is exact and case-sensitive. FindByName and SetParameterByName each throw a
// runtime_error with their own wording, and both messages end in the name that was asked for.
TEST(Parameters, NamesAreExactAndErrorsNameThem) {
  TPluginFixture f;
  EXPECT_EQ(f.Core->ParameterValues->FindByName("Note5 Velocity Random"), 29);
  try {
    f.Core->ParameterValues->FindByName("note1 start");
    FAIL() << "lower case must not match";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "TVSTParameterValues.FindByName - No match: note1 start");
  }
  try {
    f.Core->SetParameterByName("Note6 Start", 1);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unknown parameter name: Note6 Start");
  }
}

TEST(Parameters, AutomatingSetterAndResetsNotifyTheHost) {
  TPluginFixture f;
  // Drains the notices left by construction, so the next count sees only the setter's notice.
  f.Host.TakeAutomation();
  f.SetPlain("Note2 Velocity Scale", -50);
  auto notices = f.Host.TakeAutomation();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].Index, 10);
  // -50 is sent as 0.25, the same mapping that index 16 showed in the first test.
  EXPECT_FLOAT_EQ(notices[0].Value, 0.25f);

  f.Core->ParameterValues->Reset(10, false);
  f.Core->ParameterValues->Reset(11, false); // already at its default: no notice
  notices = f.Host.TakeAutomation();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_FLOAT_EQ(notices[0].Value, 0.5f);
  EXPECT_EQ(f.Core->NoteSetup()[1].VelocityScale, 0);

  // After the resets above every value is at its default, yet ResetAll still sends all thirty
  // notices in index order, unlike the single Reset.
  f.Core->ParameterValues->ResetAll();
  notices = f.Host.TakeAutomation();
  ASSERT_EQ(notices.size(), 30u);
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(notices[static_cast<size_t>(i)].Index, i);

  f.SetPlain("Note1 Start", 40);
  f.Host.TakeAutomation();
  // Gives one notice here, for index 0 at 40 / 1000 = 0.04, which is the only value then off its
  // default. The plain value stays at 40.
  f.Core->NotifyHostOfChange();
  notices = f.Host.TakeAutomation();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].Index, 0);
  EXPECT_FLOAT_EQ(notices[0].Value, 0.04f);
  EXPECT_FLOAT_EQ((*f.Core->ParameterValues)[0].Value, 40.0f);
}

} // namespace
