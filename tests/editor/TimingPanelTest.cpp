// The Timing / Velocity page: what a press does first (Alt for the random amount, Ctrl resets,
// MIDI CC learn on every kind of control), the delay menu, the texts of the sliders and the info
// line, the check boxes, the refresh from the parameters at the editor idle, and the gestures a
// host recording automation sees.
#include "support/EditorTestUtil.h"

#include "Units/QvlCommon.h"
#include "controls/QvlCheckBox.h"
#include "controls/QvlGuiStitchedDial.h"
#include "controls/QvlSlider.h"

#include <algorithm>

namespace krelto {
namespace {

using namespace test;
using testhost::CC;
using testhost::TParameterEvent;
using TKind = TParameterEvent::TKind;

// Every test starts on the Timing / Velocity page with the transport already running. The helpers
// work in plain units: Value("Note4 End") reads 250, where the host's value is 0.25.
class TimingPanel : public TEditorFixture {
 protected:
  void SetUp() override {
    Host.Block(64); // the transport starting ends any learn: let it start first
    Open();
    Click(Editor(), *Editor().btnTimingVelocityPanel);
    ASSERT_TRUE(Editor().panTimingVelocity->IsShowing());
  }
  // Reads the plain value (ms, percent) from ParameterValues, not the host's normalized value.
  float Value(const std::string& name) { return (*Core->ParameterValues)[name].Value.Load(); }
  int32_t Index(const std::string& name) { return Core->ParameterIndexByName(name); }
  // Sets parameters the way a host would and lets the editor catch up.
  void Set(std::initializer_list<std::pair<std::string, float>> values) {
    // Each value is set by name. The Idle lets the editor catch up, and the host's automation and
    // parameter events are then drained, so every case starts with empty queues.
    for (const auto& [name, value] : values)
      Core->SetParameterByName(name, value);
    Idle();
    Host.TakeAutomation();
    Host.TakeParameterEvents();
  }
  // Returns -1 when no CC mapping names the parameter.
  int32_t MappedCC(const std::string& name) {
    auto edit = Core->EditSetup();
    const int32_t i = edit.MidiCCList().IndexOfName(name);
    return i < 0 ? -1 : edit.MidiCCList().GetItem(i).CC;
  }
  // A press at a point of a control, moves by the given offsets, and the release.
  void Drag(const TControl& c, TPoint from, std::initializer_list<TPoint> moves,
            TShiftState shift = {}) {
    TPoint p = c.ClientToForm(from);
    // The move before the press gives the control the pointer and shift state first, as a real
    // mouse would.
    Editor().HandleMouseMove(p, shift);
    Editor().HandleMouseDown(p, TMouseButton::Left, shift);
    for (TPoint d : moves) {
      // Each move is an offset from the previous point, not from the start.
      p = {p.X + d.X, p.Y + d.Y};
      Editor().HandleMouseMove(p, shift);
    }
    Editor().HandleMouseUp(p, TMouseButton::Left, shift);
  }
};

// Left-pads the number to four characters with figure spaces: 25 becomes two of them followed by
// "25", and 1000 is not padded.
std::string Padded(int ms) {
  const std::string digits = std::to_string(ms);
  std::string text;
  for (size_t i = digits.size(); i < 4; ++i)
    text += "\u2007";
  return text + digits;
}

// Ctrl makes a press reset instead of moving the control, and Alt points it at the random amount.
// Ctrl resets Note2 Start from 300 to 0 and keeps its random amount of 200. Alt+Ctrl resets the
// random amount to 0 and keeps the start at 300.
TEST_F(TimingPanel, CtrlResetsTheAddressedParameterAndAltAddressesTheRandomAmount) {
  struct TCase {
    TShiftState Shift;
    float Start, Random; // after the click
    const char* Reset;
    const char* Info;
  };
  const TCase cases[] = {
      {TShiftKey::Ctrl, 0, 200, "Note2 Start", "Note Start: 0 ms"},
      {TShiftKey::Alt | TShiftKey::Ctrl, 300, 0, "Note2 Start Random", "Note Start Random: 0 ms"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Reset);
    Set({{"Note2 Start", 300}, {"Note2 Start Random", 200}});
    TQvlSlider& slider = *Editor().sliderNoteStart[1];
    Click(Editor(), slider, TMouseButton::Left, c.Shift);
    EXPECT_EQ(Value("Note2 Start"), c.Start);
    EXPECT_EQ(Value("Note2 Start Random"), c.Random);
    EXPECT_EQ(slider.Value(), c.Start) << "the press went to the reset, not the slider";
    EXPECT_EQ(slider.Random(), c.Random);
    EXPECT_EQ(Info(), c.Info);
    const auto events = Host.TakeParameterEvents();
    // A reset reaches the host as begin, one value, end.
    ASSERT_EQ(events.size(), 3u) << "the reset is one edit for the host";
    EXPECT_EQ(events[0].Kind, TKind::Begin);
    EXPECT_EQ(events[1].Kind, TKind::Automate);
    EXPECT_EQ(events[1].Index, Index(c.Reset));
    EXPECT_EQ(events[2].Kind, TKind::End);
  }
}

// Each case chooses MIDI CC Learn, presses the control without moving it, and maps the next
// controller, sent here on channel 3. A value of 127 on channel 0 then drives the parameter to its
// maximum: 100 for scale, 200 for velocity random, 1000 ms for delays. The CC number grows per
// case, so an earlier mapping cannot catch the move.
TEST_F(TimingPanel, LearnTakesAnyParameterControlAndTheControllerThenDrivesIt) {
  TfrmEditor& e = Editor();
  struct TCase {
    TControl* Control;
    TShiftState Shift;
    const char* Parameter;
    float Max;
  };
  const TCase cases[] = {
      {e.dialVelocityScale[2], {}, "Note3 Velocity Scale", 100},
      {e.dialVelocityScaleRandom[4], {}, "Note5 Velocity Random", 200},
      {e.sliderNoteEnd[0], {}, "Note1 End", 1000},
      {e.sliderNoteStart[3], TShiftKey::Alt, "Note4 Start Random", 1000},
  };
  int cc = 40;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Parameter);
    ASSERT_TRUE(Choose("MIDI CC Learn"));
    EXPECT_EQ(Info(), "MIDI Learn: Click control");
    // A press and a drag that would move the control.
    Drag(*c.Control, {c.Control->Width() * 3 / 4, c.Control->Height() / 2}, {{0, -40}}, c.Shift);
    EXPECT_EQ(Value(c.Parameter), 0) << "the learn click moves nothing";
    EXPECT_EQ(Info(), "MIDI Learn: Move MIDI controller");

    Host.Block(64, {CC(3, cc, 5)});
    Idle();
    EXPECT_EQ(MappedCC(c.Parameter), cc);
    EXPECT_EQ(Info(), std::string(c.Parameter) + " = CC# " + std::to_string(cc));
    // One controller ends the learn.
    EXPECT_EQ(Core->LearnMode(), lmNone);

    Host.Block(64, {CC(0, cc, 127)});
    Idle();
    EXPECT_EQ(Value(c.Parameter), c.Max);
    auto* slider = dynamic_cast<TQvlSlider*>(c.Control);
    auto* dial = dynamic_cast<TQvlGuiStitchedDial*>(c.Control);
    // With Alt the slider was learned for its random amount, so that is what it must show.
    const float shown = dial ? dial->Value() : c.Shift.Alt() ? slider->Random() : slider->Value();
    EXPECT_EQ(shown, c.Max) << "the control follows at the editor idle";
    ++cc;
  }
}

TEST_F(TimingPanel, DelayMenuOffersTwentySixTimesForTheValueAndForTheRandomAmount) {
  TfrmEditor& e = Editor();
  TQvlSlider& slider = *e.sliderNoteEnd[0];
  const int times[] = {1000, 950, 900, 850, 800, 750, 700, 650, 600, 550, 500, 450, 400,
                       350,  300, 250, 225, 200, 175, 150, 125, 100, 75,  50,  25,  0};
  std::vector<std::string> expected;
  for (int ms : times)
    expected.push_back(Padded(ms));
  ASSERT_NE(slider.Popup(), nullptr);
  TMenuItem& root = slider.Popup()->Items();
  // The menu holds 26 times and one "Random" submenu with the same times.
  ASSERT_EQ(root.Count(), 27u);
  std::vector<std::string> values(expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    values[i] = root[i].Caption;
    // Each item's Tag holds its time in ms.
    EXPECT_EQ(root[i].Tag, times[i]);
  }
  EXPECT_EQ(values, expected);
  EXPECT_EQ(root[26].Caption, "Random");
  EXPECT_EQ(VisibleCaptions(root[26]), expected);

  // The menu is taller than the window and scrolls: the keyboard reaches every item.
  struct TCase {
    bool InRandom;
    int Time;
    float End, Random; // after the choice
    const char* Changed;
    const char* Info;
  };
  // The cases run in order on the same slider. With the random amount at 250, choosing 900 for the
  // value cuts it to 100 (1000 − 900). The last case then sets it to 75.
  const TCase cases[] = {
      {true, 250, 0, 250, "Note1 End Random", "Note End Random: 250 ms"},
      // The value pushes the random amount down to what is left of the range.
      {false, 900, 900, 100, "Note1 End", "Note End: 900 ms"},
      {true, 75, 900, 75, "Note1 End Random", "Note End Random: 75 ms"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Time);
    Host.TakeParameterEvents();
    Click(e, slider, TMouseButton::Right);
    ASSERT_NE(e.TopOverlay(), nullptr);
    // Home lands on 1000 ms, or End and Right open Random. The Down presses then step to the
    // time's place in the list: 250 is 15 steps down, 75 is 22.
    Key(e, c.InRandom ? TKey::End : TKey::Home);
    if (c.InRandom)
      Key(e, TKey::Right);
    const auto at = std::find(std::begin(times), std::end(times), c.Time) - std::begin(times);
    for (long i = 0; i < at; ++i)
      Key(e, TKey::Down);
    Key(e, TKey::Enter);
    EXPECT_EQ(e.TopOverlay(), nullptr) << "the menu closed";
    EXPECT_EQ(Value("Note1 End"), c.End);
    EXPECT_EQ(Value("Note1 End Random"), c.Random);
    EXPECT_EQ(slider.Random(), c.Random);
    EXPECT_EQ(Info(), c.Info);
    const auto events = Host.TakeParameterEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().Kind, TKind::Begin);
    EXPECT_EQ(events.front().Index, Index(c.Changed));
    EXPECT_EQ(events.back().Kind, TKind::End);
  }
}

TEST_F(TimingPanel, SliderTextShowsTheDelayAndItsRandomRange) {
  struct TCase {
    float Start, Random;
    const char* Text;
  };
  const TCase cases[] = {
      {120, 0, "120 ms"},
      {120, 80, "120 ms <=> 200 ms"},
      {0, 0, "0 ms"},
      {250, 750, "250 ms <=> 1000 ms"},
      {12.5f, 0.5f, "12 ms"}, // both halves go to the even neighbour
      {13.5f, 2.5f, "14 ms <=> 16 ms"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // The random amount goes to 0 first, so the previous case's amount is not carried against the
    // new start.
    Set({{"Note3 Start Random", 0}, {"Note3 Start", c.Start}, {"Note3 Start Random", c.Random}});
    EXPECT_EQ(Editor().sliderNoteStart[2]->Text(), c.Text);
  }
}

// The velocity range runs from scale to scale plus random, capped at +100: 50 + 80 shows +100%,
// −20 + 30 shows +10%, and −30 + 30 shows 0% without a sign. A random amount of 0 shows the scale
// alone. Negative values use the minus sign held in minus.
TEST_F(TimingPanel, InfoTextsNameTheValueAndTheVelocityRangeEndsAtPlusHundred) {
  TfrmEditor& e = Editor();
  struct TCase {
    std::vector<std::pair<std::string, float>> Values;
    std::string Parameter;
    std::string Info;
  };
  const std::string minus = "\u2212";
  const TCase cases[] = {
      {{{"Note1 Start", 120}}, "Note1 Start", "Note Start: 120 ms"},
      {{{"Note1 Start", 120}, {"Note1 Start Random", 80}},
       "Note1 Start Random",
       "Note Start Random: 80 ms"},
      {{{"Note2 End", 12.5f}}, "Note2 End", "Note End: 12 ms"},
      {{{"Note5 End Random", 300}}, "Note5 End Random", "Note End Random: 300 ms"},
      {{{"Note4 Velocity Random", 0}}, "Note4 Velocity Random", "Velocity Random: 0"},
      {{{"Note4 Velocity Random", 150}}, "Note4 Velocity Random", "Velocity Random: 150"},
      {{{"Note3 Velocity Scale", 50}, {"Note3 Velocity Random", 80}},
       "Note3 Velocity Scale",
       "Velocity Scale: +50% <=> +100%"},
      {{{"Note3 Velocity Scale", -20}, {"Note3 Velocity Random", 30}},
       "Note3 Velocity Scale",
       "Velocity Scale: " + minus + "20% <=> +10%"},
      {{{"Note3 Velocity Scale", -30}, {"Note3 Velocity Random", 30}},
       "Note3 Velocity Scale",
       "Velocity Scale: " + minus + "30% <=> 0%"},
      {{{"Note3 Velocity Scale", 100}, {"Note3 Velocity Random", 200}},
       "Note3 Velocity Scale",
       "Velocity Scale: +100% <=> +100%"},
      {{{"Note3 Velocity Scale", -35}, {"Note3 Velocity Random", 0}},
       "Note3 Velocity Scale",
       "Velocity Scale: " + minus + "35%"},
      {{{"Note3 Velocity Scale", 0}, {"Note3 Velocity Random", 0}},
       "Note3 Velocity Scale",
       "Velocity Scale: 0%"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Info);
    for (const auto& [name, value] : c.Values)
      Core->SetParameterByName(name, value);
    Idle();
    // Asks the editor to show the info text for this parameter.
    e.ParameterChanged(c.Parameter);
    EXPECT_EQ(Info(), c.Info);
  }
  // A press on a dial shows its text too, and leaves the dial where it is.
  Set({{"Note2 Velocity Scale", 50}, {"Note2 Velocity Random", 80}});
  // A text unrelated to the dial, so the check proves the press wrote the dial's own text.
  e.ShowInfo("x");
  Click(e, *e.dialVelocityScale[1]);
  EXPECT_EQ(Info(), "Velocity Scale: +50% <=> +100%");
  EXPECT_EQ(Value("Note2 Velocity Scale"), 50);
}

// Ctrl on a box sets its reset value, Off for the first three and On for Follow Trigger Notes, and
// tells the host. Each box is first set to the opposite, so the Ctrl click must change it. A plain
// click afterwards toggles it from there.
TEST_F(TimingPanel, CtrlClickOnACheckBoxResetsItWithoutTogglingItBack) {
  TfrmEditor& e = Editor();
  struct TCase {
    TQvlCheckBox* Box;
    bool ResetValue;
    std::function<bool()> Field;
    std::function<void(bool)> SetField;
    std::string Prefix;
  };
  TNoteSetup& notes = Core->NoteSetup();
  const auto follow = [this] { return Core->EditSetup().Setup().FollowTriggerNotes; };
  const auto setFollow = [this](bool v) { Core->EditSetup().Setup().FollowTriggerNotes = v; };
  const TCase cases[] = {
      {e.chkRelativeTiming, false, [&] { return bool(notes.RelativeTiming); },
       [&](bool v) { notes.RelativeTiming = v; }, "Relative Timing: "},
      {e.chkSameRandomVelocity, false, [&] { return bool(notes.SameRandomVelocity); },
       [&](bool v) { notes.SameRandomVelocity = v; }, "Same Random Velocity: "},
      {e.chkRandomNoteAssignment, false, [&] { return bool(notes.RandomNoteAssignment); },
       [&](bool v) { notes.RandomNoteAssignment = v; }, "Random Note Assignment: "},
      {e.chkFollowTriggerNotes, true, follow, setFollow, "Follow Trigger Notes: "},
  };
  const auto onOff = [](bool v) { return std::string(v ? "On" : "Off"); };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Prefix);
    // Follow Trigger Notes sits on the Chord Setup page.
    if (c.Box == e.chkFollowTriggerNotes)
      Click(e, *e.btnChordSetupPanel);
    c.SetField(!c.ResetValue);
    // These fields are set in the setup directly, not through parameters, so the editor is asked
    // to refresh before the idle.
    Core->RequestEditorUpdate();
    Idle();
    ASSERT_EQ(c.Box->Checked(), !c.ResetValue) << "the refresh brought the box in line";
    Host.TakeAutomation();

    Click(e, *c.Box, TMouseButton::Left, TShiftKey::Ctrl);
    EXPECT_EQ(c.Box->Checked(), c.ResetValue);
    EXPECT_EQ(c.Field(), c.ResetValue);
    EXPECT_EQ(Info(), c.Prefix + onOff(c.ResetValue));
    EXPECT_FALSE(Host.TakeAutomation().empty()) << "the host is told";

    Click(e, *c.Box);
    EXPECT_EQ(c.Box->Checked(), !c.ResetValue) << "a plain click toggles again";
    EXPECT_EQ(c.Field(), !c.ResetValue);
    EXPECT_EQ(Info(), c.Prefix + onOff(!c.ResetValue));
  }
}

// Host values are normalized: 0.25 of Note4 End is 250 ms, and 0.75 of the velocity scale is −100
// + 0.75 × 200 = 50.
TEST_F(TimingPanel, TheIdleBringsTheControlsInLineWithoutEchoingToTheHost) {
  TfrmEditor& e = Editor();
  Host.TakeParameterEvents();
  Host.SetParameter(Index("Note4 End"), 0.25f);
  Host.SetParameter(Index("Note2 Velocity Scale"), 0.75f);
  EXPECT_EQ(e.sliderNoteEnd[3]->Value(), 0) << "not before the editor idle";
  Idle();
  EXPECT_EQ(e.sliderNoteEnd[3]->Value(), 250);
  EXPECT_EQ(e.dialVelocityScale[1]->Value(), 50);
  EXPECT_EQ(Value("Note4 End"), 250);
  EXPECT_TRUE(Host.TakeParameterEvents().empty()) << "nothing sent back to the host";
  Idle();
  EXPECT_TRUE(Host.TakeParameterEvents().empty());

  // A random amount the slider cannot show (250 + 900 > 1000) is cut to what it shows, and the
  // cut amount goes back to its parameter.
  Host.SetParameter(Index("Note4 End Random"), 0.9f);
  Idle();
  // 0.9 asks for 900 ms, but 250 + 900 passes 1000, so the amount becomes 750, and that value is
  // written back to the parameter.
  EXPECT_EQ(e.sliderNoteEnd[3]->Random(), 750);
  EXPECT_EQ(Value("Note4 End Random"), 750);
  EXPECT_EQ(Info(), "Note End Random: 750 ms");
  // Likewise when the value grows into the random amount.
  Host.SetParameter(Index("Note4 End"), 0.5f);
  Idle();
  EXPECT_EQ(e.sliderNoteEnd[3]->Value(), 500);
  // Raising the value to 500 cuts the 750 random amount to 500.
  EXPECT_EQ(Value("Note4 End Random"), 500);
  EXPECT_EQ(e.sliderNoteEnd[3]->Text(), "500 ms <=> 1000 ms");
}

// One notch is 1% of the range, 10 ms for a delay. The cases build on each other: 500 goes to 510,
// three notches down give 480, and a tenth of a notch with Shift gives 481. With Alt, two notches
// raise the random amount from 0 to 20. The scale dial steps 2 (range 200) and the random dial
// drops 50 to 48.
TEST_F(TimingPanel, AWheelNotchMovesSlidersAndDialsByOnePercentOfTheirRange) {
  TfrmEditor& e = Editor();
  Set({{"Note1 Start", 500}, {"Note2 Velocity Scale", 0}, {"Note2 Velocity Random", 50}});
  struct TCase {
    TControl* Control;
    TShiftState Shift;
    int Notches;
    const char* Parameter;
    float Expected;
  };
  const TCase cases[] = {
      {e.sliderNoteStart[0], {}, 1, "Note1 Start", 510},
      {e.sliderNoteStart[0], {}, -3, "Note1 Start", 480},
      {e.sliderNoteStart[0], TShiftKey::Shift, 1, "Note1 Start", 481}, // a tenth with Shift
      {e.sliderNoteStart[0], TShiftKey::Alt, 2, "Note1 Start Random", 20},
      {e.dialVelocityScale[1], {}, 1, "Note2 Velocity Scale", 2},          // -100..100
      {e.dialVelocityScaleRandom[1], {}, -1, "Note2 Velocity Random", 48}, // 0..200
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Parameter << ", " << c.Notches << " notches");
    const TPoint p = CentreOf(*c.Control);
    e.HandleMouseMove(p, c.Shift);
    e.HandleMouseWheel(p, c.Notches * kWheelDelta, c.Shift);
    EXPECT_NEAR(Value(c.Parameter), c.Expected, 1e-3);
  }
}

TEST_F(TimingPanel, ADragIsOneEditForTheHost) {
  TfrmEditor& e = Editor();
  struct TCase {
    TControl* Control;
    TShiftState Shift;
    const char* Parameter;
  };
  const TCase cases[] = {
      {e.sliderNoteStart[0], {}, "Note1 Start"},
      {e.sliderNoteStart[0], TShiftKey::Alt, "Note1 Start Random"},
      {e.dialVelocityScale[1], {}, "Note2 Velocity Scale"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Parameter);
    // Note1 Start goes back to 0 before each drag, so every drag must raise its value above 0.
    Set({{"Note1 Start", 0}});
    const TPoint start = {c.Control->Width() / 4, c.Control->Height() / 2};
    Drag(*c.Control, start, {{20, -10}, {20, -10}, {20, -10}}, c.Shift);
    const auto events = Host.TakeParameterEvents();
    ASSERT_GE(events.size(), 4u) << "begin, the touch, values, end";
    const int32_t index = Index(c.Parameter);
    EXPECT_EQ(events.front().Kind, TKind::Begin);
    EXPECT_EQ(events.back().Kind, TKind::End);
    for (const TParameterEvent& event : events)
      EXPECT_EQ(event.Index, index);
    // Between begin and end all events are values; the drag's touch and moves send no other kind.
    for (size_t i = 1; i + 1 < events.size(); ++i)
      EXPECT_EQ(events[i].Kind, TKind::Automate);
    EXPECT_GT(Value(c.Parameter), 0);
    // The last value sent is the parameter's final plain value, normalized.
    EXPECT_EQ(events[events.size() - 2].Value,
              Module->PlainToNormalized(index, Value(c.Parameter)));
  }

  // A wheel notch has no press around it: each is an edit of its own.
  const struct {
    TControl* Control;
    TShiftState Shift;
    const char* Parameter;
  } wheels[] = {
      {e.sliderNoteEnd[1], {}, "Note2 End"},
      {e.sliderNoteEnd[1], TShiftKey::Alt, "Note2 End Random"},
      {e.dialVelocityScaleRandom[3], {}, "Note4 Velocity Random"},
  };
  for (const auto& w : wheels) {
    SCOPED_TRACE(w.Parameter);
    Host.TakeParameterEvents();
    const TPoint p = CentreOf(*w.Control);
    e.HandleMouseMove(p, w.Shift);
    for (int notch = 0; notch < 2; ++notch)
      e.HandleMouseWheel(p, kWheelDelta, w.Shift);
    const auto events = Host.TakeParameterEvents();
    const int32_t index = Index(w.Parameter);
    ASSERT_EQ(events.size(), 6u);
    const TKind edit[] = {TKind::Begin, TKind::Automate, TKind::End};
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].Kind, edit[i % 3]);
      EXPECT_EQ(events[i].Index, index);
    }
    EXPECT_GT(Value(w.Parameter), 0);
  }

  // A right click is no edit; a window closed during a drag still ends it.
  Host.TakeParameterEvents();
  // A right click opens the delay menu and Escape closes it, with no edit sent.
  Click(e, *e.sliderNoteEnd[2], TMouseButton::Right);
  Key(e, TKey::Escape);
  EXPECT_TRUE(Host.TakeParameterEvents().empty());
  const TPoint p = CentreOf(*e.sliderNoteEnd[2]);
  // The press and move are never released. Closing the editor still ends the open edit on Note3
  // End.
  e.HandleMouseDown(p, TMouseButton::Left);
  e.HandleMouseMove({p.X + 30, p.Y});
  Host.Dispatch(vst::effEditClose);
  const auto events = Host.TakeParameterEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().Kind, TKind::End);
  EXPECT_EQ(events.back().Index, Index("Note3 End"));
}

} // namespace
} // namespace krelto
