// The octave column of the chord setup page: texts in the user's octave numbering, the range
// written at the release and never inverted, transpositions at once, Ctrl resets, Learn from the
// next MIDI note and what ends it, and the refresh from the setup.
#include "support/EditorTestUtil.h"

#include "controls/QvlCheckBox.h"
#include "controls/QvlGuiStitchedDial.h"
#include "controls/QvlNumericInput.h"
#include "support/LowestOctaveGuard.h"

namespace krelto {
namespace {

using namespace test;
using testhost::NoteOn;

// The texts and info lines use U+2212 for negative numbers, never an ASCII hyphen.
const std::string kMinus = "\u2212";

// Each test opens the editor on its default page, where the octave column is clicked without any
// page switch.
class OctaveColumn : public TEditorFixture {
 protected:
  void SetUp() override {
    Host.Block(64); // the transport starting ends any learn: let it start first
    Open();
  }
  // Changes the setup as a host's chunk would, and lets the editor catch up.
  template <class F> void SetSetup(F&& change) {
    {
      // The braces close the edit before RequestEditorUpdate, so the editor refreshes from the
      // changed setup.
      auto edit = Core->EditSetup();
      change(edit.Setup());
    }
    Core->RequestEditorUpdate();
    Idle();
    // Drains the automation caused by the change itself, so each test's later check sees only what
    // its own action reported.
    Host.TakeAutomation();
  }
  // Copies only the five octave fields. Those are the only fields these tests compare.
  TKreltoSetup Stored() {
    auto edit = Core->EditSetup();
    TKreltoSetup copy;
    copy.OctaveRangeFrom = edit.Setup().OctaveRangeFrom;
    copy.OctaveRangeTo = edit.Setup().OctaveRangeTo;
    copy.TransposeOctave = edit.Setup().TransposeOctave;
    copy.TransposeOctaveBelow = edit.Setup().TransposeOctaveBelow;
    copy.TransposeOctaveAbove = edit.Setup().TransposeOctaveAbove;
    return copy;
  }
  // Presses an input and moves the mouse `pixels` up (down when negative) in `events` moves.
  void PressAndMove(TQvlNumericInput& input, int pixels, int events = 1, TShiftState shift = {}) {
    // The mouse is first moved onto the input, then pressed. Each of the `events` moves goes to
    // the share i/events of the distance. For example, 40 pixels in 2 events visits Y-20, then
    // Y-40, so the last move always reaches the full distance.
    const TPoint p = CentreOf(input);
    Editor().HandleMouseMove(p, shift);
    Editor().HandleMouseDown(p, TMouseButton::Left, shift);
    for (int i = 1; i <= events; ++i)
      Editor().HandleMouseMove({p.X, p.Y - pixels * i / events}, shift);
  }
  // Releases wherever the last move left the mouse. The input argument is not used.
  void Release(TQvlNumericInput& input) {
    Editor().HandleMouseUp(Editor().MousePos(), TMouseButton::Left);
    (void)input;
  }
  // A right-click opens the input's value menu. The asserts check that Learn is its last item and
  // sits after a separator, so End then Enter chooses Learn.
  void ChooseLearn(TQvlNumericInput& input) {
    Click(Editor(), input, TMouseButton::Right);
    TMenuItem& root = input.Popup().Items();
    ASSERT_EQ(root[root.Count() - 1].Caption, "Learn");
    ASSERT_TRUE(root[root.Count() - 2].IsSeparator);
    // The value menu scrolls in a short window; the keyboard reaches its last item.
    Key(Editor(), TKey::End);
    Key(Editor(), TKey::Enter);
  }
};

// Setup values count from 0, and the text adds the lowest octave number. With lowest -2, From 0
// shows "−2" and To 10 shows "8". With lowest -1 they show "−1" and "9". With lowest -2, the range
// 2..2 shows "0" and "0".
TEST_F(OctaveColumn, TextsUseTheLowestOctaveNumberingAndTheMinusSign) {
  TfrmEditor& e = Editor();
  struct TRangeCase {
    int8_t Lowest;
    int32_t From, To;
    std::string FromText, ToText, FromInfo;
  };
  const TRangeCase ranges[] = {
      {-2, 0, 10, kMinus + "2", "8", "Octave Range From: " + kMinus + "2"},
      {-1, 0, 10, kMinus + "1", "9", "Octave Range From: " + kMinus + "1"},
      {0, 0, 10, "0", "10", "Octave Range From: 0"},
      {-2, 2, 2, "0", "0", "Octave Range From: 0"},
  };
  for (const TRangeCase& c : ranges) {
    SCOPED_TRACE(c.FromText + ".." + c.ToText);
    TLowestOctaveGuard lowest(c.Lowest);
    SetSetup([&](TKreltoSetup& s) {
      s.OctaveRangeFrom = c.From;
      s.OctaveRangeTo = c.To;
    });
    EXPECT_EQ(e.inputOctaveRangeFrom->Text(), c.FromText);
    EXPECT_EQ(e.inputOctaveRangeTo->Text(), c.ToText);
    // A click shows the input's info line, which uses the same numbering as its text.
    Click(e, *e.inputOctaveRangeFrom);
    EXPECT_EQ(Info(), c.FromInfo);
  }

  struct TTransposeCase {
    TQvlNumericInput* Input;
    int32_t TKreltoSetup::*Field;
    int32_t Value;
    std::string Text, Info;
  };
  // Positive transpositions show a "+" in the input ("+2"), but not in the info line ("2"). Zero
  // shows as "0", and negatives use the minus sign, as in "−5".
  const TTransposeCase transpositions[] = {
      {e.inputTransposeOctaveAbove, &TKreltoSetup::TransposeOctaveAbove, -1, kMinus + "1",
       "Transpose Octave Above: " + kMinus + "1"},
      {e.inputTransposeOctave, &TKreltoSetup::TransposeOctave, 2, "+2", "Transpose Octave: 2"},
      {e.inputTransposeOctaveBelow, &TKreltoSetup::TransposeOctaveBelow, 0, "0",
       "Transpose Octave Below: 0"},
      {e.inputTransposeOctaveBelow, &TKreltoSetup::TransposeOctaveBelow, -5, kMinus + "5",
       "Transpose Octave Below: " + kMinus + "5"},
  };
  for (const TTransposeCase& c : transpositions) {
    SCOPED_TRACE(c.Text);
    SetSetup([&](TKreltoSetup& s) { s.*c.Field = c.Value; });
    EXPECT_EQ(c.Input->Text(), c.Text);
    Click(e, *c.Input);
    EXPECT_EQ(Info(), c.Info);
    EXPECT_EQ(Info().find('-'), std::string::npos) << "never a hyphen";
  }
}

// With lowest octave 0, eight pixels make one octave. The value reaches the setup only at the
// release and is stopped at the other end of the range. From 0 dragged up 64 pixels (8 octaves)
// stops at To's 3. To 10 dragged down 80 pixels stops at From's 4. From 0 up 16 pixels gives 2. To
// 9 up 40 pixels stays at the top, 10.
TEST_F(OctaveColumn, ADraggedRangeReachesTheSetupAtTheReleaseAndStopsAtTheOtherEnd) {
  TfrmEditor& e = Editor();
  TLowestOctaveGuard lowest(0);
  struct TCase {
    const char* Name;
    int32_t From, To; // before
    bool DragFrom;
    int Pixels; // up for positive, eight an octave
    int32_t FromAfter, ToAfter;
  };
  const TCase cases[] = {
      {"from past to", 0, 3, true, 64, 3, 3},
      {"to past from", 4, 10, false, -80, 4, 4},
      {"from inside", 0, 10, true, 16, 2, 10},
      {"to at the top", 2, 9, false, 40, 2, 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetSetup([&](TKreltoSetup& s) {
      s.OctaveRangeFrom = c.From;
      s.OctaveRangeTo = c.To;
    });
    TQvlNumericInput& input = c.DragFrom ? *e.inputOctaveRangeFrom : *e.inputOctaveRangeTo;
    // The event count equals the pixel count, so the mouse moves one pixel per event.
    PressAndMove(input, c.Pixels, c.Pixels > 0 ? c.Pixels : -c.Pixels);
    EXPECT_EQ(Stored().OctaveRangeFrom, c.From) << "nothing is written while the mouse is held";
    EXPECT_EQ(Stored().OctaveRangeTo, c.To);
    EXPECT_EQ(Info(), std::string(c.DragFrom ? "Octave Range From: " : "Octave Range To: ") +
                          std::to_string(input.ValueAsInteger()))
        << "the info line follows the drag";
    Release(input);
    EXPECT_EQ(e.inputOctaveRangeFrom->ValueAsInteger(), c.FromAfter);
    EXPECT_EQ(e.inputOctaveRangeTo->ValueAsInteger(), c.ToAfter);
    EXPECT_EQ(Stored().OctaveRangeFrom, c.FromAfter);
    EXPECT_EQ(Stored().OctaveRangeTo, c.ToAfter);
    EXPECT_FALSE(Host.TakeAutomation().empty()) << "the host is told";
  }
}

// Transpositions are written during the drag. A host-triggered refresh during the drag does not
// reset the input.
TEST_F(OctaveColumn, TranspositionsTakeEffectWhileDraggingAndTheIdleLeavesADragAlone) {
  TfrmEditor& e = Editor();
  PressAndMove(*e.inputTransposeOctave, 8); // one octave
  EXPECT_EQ(Stored().TransposeOctave, 1) << "written during the drag";
  Host.SetParameter(0, 0.5f); // the host asks for an editor refresh meanwhile
  Idle();
  for (int i = 0; i < 8; ++i) { // the idles in between see the input between two octaves
    e.HandleMouseMove({e.MousePos().X, e.MousePos().Y - 1});
    Idle();
  }
  // The first 8 pixels and the 8 single-pixel moves add up to 16 pixels, which is two octaves.
  EXPECT_EQ(e.inputTransposeOctave->ValueAsInteger(), 2);
  Release(*e.inputTransposeOctave);
  EXPECT_EQ(Stored().TransposeOctave, 2);
  EXPECT_EQ(e.inputTransposeOctave->Text(), "+2");

  // A range that the setup receives only at the release is not put back by the refresh.
  PressAndMove(*e.inputOctaveRangeFrom, 24);
  // A 24-pixel drag is three octaves. The refresh that follows must leave the input at 3, although
  // the setup does not yet hold it.
  Host.SetParameter(0, 0.25f);
  Idle();
  EXPECT_EQ(e.inputOctaveRangeFrom->Value(), 3);
  Release(*e.inputOctaveRangeFrom);
  EXPECT_EQ(Stored().OctaveRangeFrom, 3);
}

// Only the total distance counts. 40 pixels give 5 octaves whether they come in 2 moves or in 40
// one-pixel moves, and 24 pixels down give -3 in 1 or 3 moves. Leftover pixels below an octave
// therefore carry over from one move to the next.
TEST_F(OctaveColumn, ADragCountsPixelsNotMoveEvents) {
  TfrmEditor& e = Editor();
  struct TCase {
    int Pixels, Events;
    int32_t Expected;
  };
  for (const TCase& c : {TCase{40, 2, 5}, TCase{40, 40, 5}, TCase{-24, 1, -3}, TCase{-24, 3, -3}}) {
    SCOPED_TRACE(testing::Message() << c.Pixels << " pixels in " << c.Events << " moves");
    // Each case starts again from 0, so Expected is the drag's own effect.
    SetSetup([](TKreltoSetup& s) { s.TransposeOctave = 0; });
    PressAndMove(*e.inputTransposeOctave, c.Pixels, c.Events);
    Release(*e.inputTransposeOctave);
    EXPECT_EQ(Stored().TransposeOctave, c.Expected);
  }
}

// One wheel notch changes the value by one octave. Up from 0 gives 1. Three notches down from 1
// give -2. A notch down on To 5 writes 4 at once.
TEST_F(OctaveColumn, AWheelNotchMovesAnInputByAWholeOctave) {
  TfrmEditor& e = Editor();
  const TPoint transpose = CentreOf(*e.inputTransposeOctave);
  e.HandleMouseMove(transpose);
  e.HandleMouseWheel(transpose, kWheelDelta);
  EXPECT_EQ(Stored().TransposeOctave, 1);
  EXPECT_EQ(e.inputTransposeOctave->Text(), "+1");
  e.HandleMouseWheel(transpose, -3 * kWheelDelta);
  EXPECT_EQ(Stored().TransposeOctave, -2);

  SetSetup([](TKreltoSetup& s) {
    s.OctaveRangeFrom = 2;
    s.OctaveRangeTo = 5;
  });
  const TPoint to = CentreOf(*e.inputOctaveRangeTo);
  e.HandleMouseMove(to);
  e.HandleMouseWheel(to, -kWheelDelta);
  EXPECT_EQ(Stored().OctaveRangeTo, 4) << "no press to wait for: written at once";
}

// A Ctrl-press resets the input and writes the setup before the mouse comes up. With lowest -2: To
// 5 becomes 10, shown as "8". From 4 becomes 0, shown as "−2". Above -3 becomes 0.
TEST_F(OctaveColumn, CtrlClickResetsTheInputAndWritesTheSetupAtOnce) {
  TfrmEditor& e = Editor();
  TLowestOctaveGuard lowest(-2);
  struct TCase {
    TQvlNumericInput* Input;
    int32_t TKreltoSetup::*Field;
    int32_t Before, After;
    std::string Text, Info;
  };
  const TCase cases[] = {
      {e.inputOctaveRangeTo, &TKreltoSetup::OctaveRangeTo, 5, 10, "8", "Octave Range To: 8"},
      {e.inputOctaveRangeFrom, &TKreltoSetup::OctaveRangeFrom, 4, 0, kMinus + "2",
       "Octave Range From: " + kMinus + "2"},
      {e.inputTransposeOctaveAbove, &TKreltoSetup::TransposeOctaveAbove, -3, 0, "0",
       "Transpose Octave Above: 0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Info);
    SetSetup([&](TKreltoSetup& s) { s.*c.Field = c.Before; });
    const TPoint p = CentreOf(*c.Input);
    e.HandleMouseDown(p, TMouseButton::Left, TShiftKey::Ctrl);
    TKreltoSetup now = Stored();
    EXPECT_EQ(now.*c.Field, c.After) << "before the mouse comes up";
    EXPECT_EQ(c.Input->Text(), c.Text);
    EXPECT_EQ(Info(), c.Info);
    // The host hears of the reset at the press itself.
    EXPECT_FALSE(Host.TakeAutomation().empty());
    e.HandleMouseUp(p, TMouseButton::Left, TShiftKey::Ctrl);
    now = Stored();
    EXPECT_EQ(now.*c.Field, c.After);
  }
}

// The note's octave is the note number divided by 12. Note 62 (5 × 12 + 2) makes From 5 inside
// 0..10. Note 12 gives octave 1, below From 3, so To is held at 3 and the range is not inverted.
TEST_F(OctaveColumn, LearnTakesTheOctaveOfTheNextNoteAndNeverInvertsTheRange) {
  TfrmEditor& e = Editor();
  struct TCase {
    TQvlNumericInput* Input;
    int32_t From, To; // before
    int Note;
    int32_t FromAfter, ToAfter;
  };
  const TCase cases[] = {
      {e.inputOctaveRangeFrom, 0, 10, 62, 5, 10},
      {e.inputOctaveRangeTo, 3, 10, 12, 3, 3}, // octave 1 lies below the from-input's 3
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Note);
    SetSetup([&](TKreltoSetup& s) {
      s.OctaveRangeFrom = c.From;
      s.OctaveRangeTo = c.To;
    });
    ChooseLearn(*c.Input);
    EXPECT_TRUE(c.Input->Highlight());
    EXPECT_EQ(Core->LearnMode(), lmLearnOctave);
    EXPECT_EQ(Info(), "Learn Octave: Press key on MIDI keyboard");
    // Drains earlier output, so the check afterwards sees only what the learning note produced.
    Host.TakeOutput();

    Host.Block(64, {NoteOn(0, c.Note, 100)});
    Idle();
    EXPECT_EQ(e.inputOctaveRangeFrom->ValueAsInteger(), c.FromAfter);
    EXPECT_EQ(e.inputOctaveRangeTo->ValueAsInteger(), c.ToAfter);
    EXPECT_EQ(Stored().OctaveRangeFrom, c.FromAfter);
    EXPECT_EQ(Stored().OctaveRangeTo, c.ToAfter);
    EXPECT_FALSE(c.Input->Highlight());
    EXPECT_EQ(Info(), "") << "the learn text is gone";
    EXPECT_EQ(Core->LearnMode(), lmNone);
    EXPECT_TRUE(Host.TakeOutput().empty()) << "the learning note is not played";
  }
}

// Each of these actions ends a running octave learn. After it, note 62 must leave From at 0.
TEST_F(OctaveColumn, AnyOtherActionEndsTheLearnWithoutAResult) {
  TfrmEditor& e = Editor();
  struct TCase {
    const char* Name;
    std::function<void()> Action;
  };
  const TCase cases[] = {
      {"another input", [&] { Click(e, *e.inputTransposeOctaveBelow); }},
      {"the box", [&] { Click(e, *e.chkFollowTriggerNotes); }},
      {"the page's empty area",
       [&] {
         // A point of the chord setup panel that these tests take as holding no control.
         ClickAt(e, e.panChordSetup->ClientToForm({600, 300}));
       }},
      {"a parameter control",
       [&] {
         // Switches to the timing page to press a parameter control, then back, so the From input
         // is on screen for the next case.
         Click(e, *e.btnTimingVelocityPanel);
         Click(e, *e.dialVelocityScaleRandom[0]);
         Click(e, *e.btnChordSetupPanel);
       }},
      {"the transport starting",
       [&] {
         // Stopping and then playing across two blocks makes the transport start again.
         Host.Playing = false;
         Host.Block(64);
         Host.Playing = true;
         Host.Block(64);
         Idle();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetSetup([](TKreltoSetup& s) { s.OctaveRangeFrom = 0; });
    ChooseLearn(*e.inputOctaveRangeFrom);
    ASSERT_TRUE(e.inputOctaveRangeFrom->Highlight());
    c.Action();
    EXPECT_FALSE(e.inputOctaveRangeFrom->Highlight());
    EXPECT_EQ(Core->LearnMode(), lmNone);
    Host.Block(64, {NoteOn(0, 62, 100)});
    Idle();
    EXPECT_EQ(e.inputOctaveRangeFrom->ValueAsInteger(), 0);
    EXPECT_EQ(Stored().OctaveRangeFrom, 0);
    // Releases the note, so the next case starts with no key held.
    Host.Block(64, {testhost::NoteOff(0, 62)});
    Idle();
  }
}

// Renumbering changes the texts and the value menu captions but not the stored setup, which stays
// 0..10.
TEST_F(OctaveColumn, ChangingTheLowestOctaveRenumbersTextsAndMenuButNotTheSetup) {
  TfrmEditor& e = Editor();
  TLowestOctaveGuard restore(-2);
  Core->SetLowestOctave(-2); // the setting and the numbering in use agree
  ASSERT_TRUE(Choose("Lowest Octave/-2"));
  EXPECT_EQ(e.inputOctaveRangeFrom->Text(), kMinus + "2");
  EXPECT_EQ(e.inputOctaveRangeTo->Text(), "8");
  // With lowest -2, the To menu's first caption is 8 with a leading U+2007 figure space. The
  // two-digit "10" later has none.
  EXPECT_EQ(e.inputOctaveRangeTo->Popup().Items()[0].Caption, "\u20078");

  ASSERT_TRUE(Choose("Lowest Octave/0"));
  EXPECT_EQ(e.inputOctaveRangeFrom->Text(), "0");
  EXPECT_EQ(e.inputOctaveRangeTo->Text(), "10");
  EXPECT_EQ(e.inputOctaveRangeTo->Popup().Items()[0].Caption, "10");
  // The value menu lists values from the top down: item 0 is 10 and item 10 is 0.
  EXPECT_EQ(e.inputOctaveRangeFrom->Popup().Items()[10].Caption, "\u20070");
  EXPECT_EQ(Stored().OctaveRangeFrom, 0);
  EXPECT_EQ(Stored().OctaveRangeTo, 10);
}

} // namespace
} // namespace krelto
