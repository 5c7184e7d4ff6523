// The editor shell driven as a user would: heading, info line, main menu and its commands, with
// the real chord editor form of an in-process plugin.
#include "support/EditorTestUtil.h"

#include "Units/QvlFiles.h"
#include "controls/QvlSlider.h"
#include "editor/QvlShell.h"
#include "model/QvlMidi.h"
#include "ui/Edit.h"
#include "ui/TextMetrics.h"

namespace krelto {
namespace {

using namespace test;
using testhost::NoteOff;
using testhost::NoteOn;

// Given as the value argument of an effVendorSpecific dispatch; the test expects the editor to
// answer 0.
constexpr vst::VstIntPtr kWheelCode = 0x57686565; // "Whee"

using Shell = TEditorFixture;

// The window is 936 by 508. Rects are left, top, width and height, so the main panel ends at 933
// by 505 inside the window, and the info label is 12 px narrower than its 297 px panel.
TEST_F(Shell, OpensAtItsDesignedSizeWithTheChordEditorsHeading) {
  Open();
  vst::ERect* rect = nullptr;
  // The plugin fills in a pointer to its own rect; the assert keeps the dereferences below from
  // running on null.
  Host.Dispatch(vst::effEditGetRect, 0, 0, &rect);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right - rect->left, 936);
  EXPECT_EQ(rect->bottom - rect->top, 508);
  TfrmEditor& e = Editor();
  EXPECT_EQ(e.btnPresets->FormRect(), (TRect{321, 8, 287, 26}));
  EXPECT_EQ(e.panInfo->FormRect(), (TRect{632, 8, 297, 26}));
  EXPECT_EQ(e.lblInfo->Width(), 285);
  EXPECT_EQ(e.panMain->FormRect(), (TRect{3, 45, 930, 460}));
  EXPECT_EQ(e.lblName->Caption(), "Krelto");
}

// After moves the fixture's clock. The focus request comes exactly kFormActivatedMs after opening,
// and a further second brings no second request.
TEST_F(Shell, TheWindowAsksForTheKeyboardFocusOnceAMomentAfterItShows) {
  Open();
  int asked = 0;
  Editor().OnTakeKeyboardFocus = [&] { ++asked; };
  After(TfrmVSTEditorBase::kFormActivatedMs - 1);
  EXPECT_EQ(asked, 0);
  After(1);
  EXPECT_EQ(asked, 1);
  After(1000);
  EXPECT_EQ(asked, 1);
}

TEST_F(Shell, PresetButtonShowsTheNameCutToFitWithoutEllipsis) {
  Open();
  const std::string longName = "An Extremely Long Preset Name That Cannot Fit On The Button";
  std::string wideLetters; // two bytes each in UTF-8
  for (int i = 0; i < 60; ++i)
    wideLetters += "\xC3\x9C"; // U+00DC
  TQvlSpTBXSpeedButton& button = *Editor().btnPresets;
  // The caption may use the button's width less 8 px.
  const int room = button.Width() - 8;
  struct TCase {
    std::string Name;
    bool Cut;
  };
  for (const TCase& c : {TCase{"", false}, TCase{"Warm Pads", false}, TCase{longName, true},
                         TCase{wideLetters, true}}) {
    SCOPED_TRACE(c.Name);
    Core->SetPresetName(c.Name);
    Idle(); // the module refreshes the heading at its next idle
    const std::string shown = button.Caption();
    // An empty name shows as a single dash.
    if (c.Name.empty()) {
      EXPECT_EQ(shown, "-");
    } else if (!c.Cut) {
      EXPECT_EQ(shown, c.Name);
    } else {
      // A cut name is a leading part of the full name that fits the room.
      ASSERT_LT(shown.size(), c.Name.size());
      EXPECT_EQ(c.Name.compare(0, shown.size(), shown), 0) << "characters go from the end";
      EXPECT_LE(GetTextWidth(button.Font(), shown), room);
      // Each letter of wideLetters takes two bytes, so the prefix one letter longer ends two bytes
      // further on. That this prefix would overflow shows the cut is as short as it can be.
      const size_t next = c.Name == wideLetters ? shown.size() + 2 : shown.size() + 1;
      EXPECT_GT(GetTextWidth(button.Font(), c.Name.substr(0, next)), room)
          << "no more was cut than needed";
      EXPECT_EQ(shown.find("..."), std::string::npos);
    }
  }
}

// The info text is cleared exactly 3000 ms after it is shown: at 2999 it remains, and one more
// millisecond removes it. The learn prompt outlasts 12000 ms.
TEST_F(Shell, InfoTextGoesAfterThreeSecondsWhileALearnPromptStays) {
  Open();
  Editor().ShowInfo("Note1 Start = 10 ms");
  After(2999);
  EXPECT_EQ(Info(), "Note1 Start = 10 ms");
  After(1);
  EXPECT_EQ(Info(), "");

  ASSERT_TRUE(Choose("MIDI CC Learn"));
  EXPECT_EQ(Info(), "MIDI Learn: Click control");
  for (int i = 0; i < 4; ++i)
    After(3000);
  EXPECT_EQ(Info(), "MIDI Learn: Click control");
  ASSERT_TRUE(Choose("MIDI CC Learn")); // toggles off
  EXPECT_EQ(Core->LearnMode(), lmNone);
  EXPECT_EQ(Info(), "");
}

TEST_F(Shell, AnEmptyInfoLineShowsTheNotesThePluginSounds) {
  {
    auto edit = Core->EditSetup();
    TTriggerItem& c = edit.Setup().Triggers[0];
    c.ChordNotes.Clear();
    c.ChordNotes.Append(0, 0);
    c.ChordNotes.Append(4, 1);
  }
  Open();
  // A note-on for key 60 fills the empty info line with the module's own description of the
  // sounding notes. After the note-off and a long block, the line empties again.
  Host.Block(64, {NoteOn(0, 60, 100)});
  Idle();
  EXPECT_FALSE(Info().empty());
  EXPECT_EQ(Info(), Editor().Module().SoundingNotes().DescribeNotes());
  Host.Block(64, {NoteOff(0, 60)});
  Host.Block(44100); // past every end delay
  Idle();
  EXPECT_EQ(Info(), "");
}

TEST_F(Shell, AClickOnTheMainAreaEndsLearningAndOneOnTheHeadingDoesNot) {
  Open();
  TfrmEditor& e = Editor();
  const TPoint heading{200, 20};                  // between the product name and the presets
  const TPoint mainArea{500, 60};                 // beside the page buttons
  const TPoint page = CentreOf(*e.panChordSetup); // the empty chord setup page
  ASSERT_EQ(e.ControlAt(heading), e.panHeading);
  ASSERT_EQ(e.ControlAt(mainArea), e.panMain);
  // Both learn commands behave alike: a heading click keeps the mode, while a main-area click or a
  // page click ends it and clears the prompt.
  for (const char* command : {"MIDI CC Learn", "MIDI Set CC"}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(Choose(command));
    const TLearnMode mode = Core->LearnMode();
    ASSERT_NE(mode, lmNone);
    ClickAt(e, heading);
    EXPECT_EQ(Core->LearnMode(), mode);
    ClickAt(e, mainArea);
    EXPECT_EQ(Core->LearnMode(), lmNone);
    EXPECT_EQ(Info(), "");
    ASSERT_TRUE(Choose(command));
    ClickAt(e, page);
    EXPECT_EQ(Core->LearnMode(), lmNone);
  }
}

TEST_F(Shell, MenuListsItsCommandsAndOffersTheGuideOnlyWhenOneExists) {
  Open();
  Click(Editor(), *Editor().btnMenu);
  const std::vector<std::string> withoutGuide = {
      "Init",           "-", "Load Preset",   "Save Preset", "-", "MIDI CC Learn", "MIDI Set CC",
      "MIDI CC Remove", "-", "Lowest Octave", "Skin",        "-", "About"};
  // Without a guide file the menu has 13 entries, separators included.
  EXPECT_EQ(VisibleCaptions(Editor().ddmMenu.Items()), withoutGuide);
  EXPECT_TRUE(Editor().btnMenu->ShowsPressedGlyph());
  Key(Editor(), TKey::Escape);
  EXPECT_FALSE(Editor().btnMenu->ShowsPressedGlyph()) << "the button comes up with its menu";

  // The guide is looked for when the window is made.
  const std::string guide = Core->DataFolder + Core->UserGuideFileName;
  WriteFile(guide, "%PDF");
  Host.Dispatch(vst::effEditClose);
  Open();
  Click(Editor(), *Editor().btnMenu);
  auto withGuide = withoutGuide;
  // end() - 1 points at "About", so the guide command and a separator land just before it.
  withGuide.insert(withGuide.end() - 1, {"Open User Guide", "-"});
  EXPECT_EQ(VisibleCaptions(Editor().ddmMenu.Items()), withGuide);
  ASSERT_TRUE(ClickMenuPath(Editor(), Editor().ddmMenu.Items(), "Open User Guide"));
  // Opened records each path handed to the desktop opener; a successful open shows no message box.
  EXPECT_EQ(Opened, std::vector<std::string>{guide});
  EXPECT_EQ(MessageBoxShown(), nullptr);

  // With the opener failing, the message box gives the path in quotes after a blank line, under
  // the command's name.
  OpenerWorks = false;
  ASSERT_TRUE(Choose("Open User Guide"));
  ASSERT_NE(MessageBoxShown(), nullptr);
  EXPECT_EQ(MessageBoxShown()->Text(), "Error opening file.\r\n\r\n\"" + guide + "\"");
  EXPECT_EQ(MessageBoxShown()->Caption(), "Open User Guide");
}

// The lowest octave is process-wide: put it back for the tests that follow.
struct TLowestOctaveGuard {
  // Saved is read when the guard is made, before the test changes the octave. The destructor puts
  // it back even when an ASSERT ends the test early.
  int8_t Saved = GetMidiLowestOctave();
  ~TLowestOctaveGuard() { SetMidiLowestOctave(Saved); }
};

TEST_F(Shell, SkinAndLowestOctaveChoicesAreSavedAndCheckedInTheMenu) {
  TLowestOctaveGuard guard;
  Open();
  ASSERT_EQ(Core->Style, 0);
  // Skins are numbered from 0; choosing Dark sets style 1 and asks for the window to be reopened.
  ASSERT_TRUE(Choose("Skin/Dark"));
  EXPECT_EQ(Core->Style, 1);
  ASSERT_NE(MessageBoxShown(), nullptr);
  EXPECT_EQ(MessageBoxShown()->Text(),
            "Please close and re-open the plugin window for skin changes to take effect.");
  EXPECT_EQ(MessageBoxShown()->Caption(), "Change Skin");
  ASSERT_TRUE(Answer(TMsgDlgBtn::OK));
  EXPECT_EQ(LoadSettingsFile(Core->SettingsFileName).Style, 1) << "saved at once";
  ASSERT_TRUE(Choose("Skin/Dark"));
  EXPECT_EQ(MessageBoxShown(), nullptr) << "the skin in use: no notice";

  ASSERT_TRUE(Choose("Lowest Octave/-1"));
  EXPECT_EQ(GetMidiLowestOctave(), -1);
  EXPECT_EQ(LoadSettingsFile(Core->SettingsFileName).LowestOctave, -1);

  Click(Editor(), *Editor().btnMenu);
  auto checked = [](TMenuItem& parent) {
    std::vector<std::string> captions;
    for (auto& item : parent.Items())
      if (item->Checked)
        captions.push_back(item->Caption);
    return captions;
  };
  // Only the chosen entry of each submenu carries a check mark.
  EXPECT_EQ(checked(*Editor().ddmMain_Skin), std::vector<std::string>{"Dark"});
  EXPECT_EQ(checked(*Editor().ddmMain_LowestOctave), std::vector<std::string>{"-1"});
}

// The text joins the product and version to the library file's date with two carriage returns.
TEST_F(Shell, AboutNamesProductVersionAndTheLibrarysDate) {
  Open();
  ASSERT_TRUE(Choose("About"));
  ASSERT_NE(MessageBoxShown(), nullptr);
  const std::string date = GetFileDateText(ModuleFileName());
  EXPECT_FALSE(date.empty());
  EXPECT_EQ(MessageBoxShown()->Text(), "Krelto v1.00\r\rBuild date: " + date);
  EXPECT_EQ(MessageBoxShown()->Caption(), "About");
  EXPECT_EQ(MessageBoxShown()->Kind(), TMsgDlgType::Information);
}

// Answering No keeps the parameter at 250. Answering Yes sets it back to 0 and clears the preset
// name, so the button shows the dash of an empty name.
TEST_F(Shell, InitAsksFirstAndOnlyYesResets) {
  Core->SetParameterByName("Note1 Start", 250);
  Core->SetPresetName("Keep");
  Open();
  ASSERT_TRUE(Choose("Init"));
  ASSERT_NE(MessageBoxShown(), nullptr);
  EXPECT_EQ(MessageBoxShown()->Text(), "Initialize preset?");
  ASSERT_TRUE(Answer(TMsgDlgBtn::No));
  EXPECT_EQ((*Core->ParameterValues)["Note1 Start"].Value.Load(), 250);
  ASSERT_TRUE(Choose("Init"));
  ASSERT_TRUE(Answer(TMsgDlgBtn::Yes));
  EXPECT_EQ((*Core->ParameterValues)["Note1 Start"].Value.Load(), 0);
  EXPECT_EQ(Core->PresetName(), "");
  EXPECT_EQ(Editor().btnPresets->Caption(), "-");
}

// A failure reported while no editor is open is held until one opens. The box then shows the
// message, a blank line and the exception's text in quotes.
TEST_F(Shell, MessagesRaisedWhileNoEditorWasOpenShowOnceItOpens) {
  Core->Messages->ReportFailure("Error loading preset.", "Load Preset",
                                std::runtime_error("Stream read error"));
  Open();
  ASSERT_NE(MessageBoxShown(), nullptr);
  EXPECT_EQ(MessageBoxShown()->Text(), "Error loading preset.\r\n\r\n\"Stream read error\"");
  EXPECT_EQ(MessageBoxShown()->Caption(), "Load Preset");
}

// The Save Preset dialog is still open when the host closes the window. Learning ends at the
// close, and the next window opens with no overlay and an empty info line.
TEST_F(Shell, ClosingWithADialogOpenEndsLearningAndLeavesNothingBehind) {
  Open();
  ASSERT_TRUE(Choose("MIDI CC Learn"));
  ASSERT_TRUE(Choose("Save Preset"));
  ASSERT_NE(Editor().TopOverlay(), nullptr);
  Host.Dispatch(vst::effEditClose);
  EXPECT_EQ(Core->LearnMode(), lmNone);
  Idle();
  Open();
  EXPECT_EQ(Editor().TopOverlay(), nullptr);
  EXPECT_EQ(Info(), "");
}

TEST_F(Shell, TheHostsWheelCallAndAWheelTurnFocusTheControlUnderTheMouse) {
  Open();
  TfrmEditor& e = Editor();
  // The edit and the slider are added to the chord setup page only for this test.
  auto& edit = e.panChordSetup->Add<TEdit>();
  edit.SetBounds(100, 100, 80, 22);
  auto& slider = e.panChordSetup->Add<TQvlSlider>();
  slider.SetBounds(300, 100, 200, 20);
  slider.Loaded();

  // With the mouse over the edit, the host's wheel call moves the focus to the edit.
  e.HandleMouseMove(CentreOf(edit));
  EXPECT_EQ(Host.Dispatch(vst::effVendorSpecific, 0, kWheelCode), 0) << "the host still wheels";
  EXPECT_EQ(e.FocusedControl(), &edit);

  // The focused edit takes no wheel; the slider under the mouse gets the focus and the turn.
  const float before = slider.Value();
  e.HandleMouseMove(CentreOf(slider));
  e.HandleMouseWheel(CentreOf(slider), kWheelDelta);
  EXPECT_EQ(e.FocusedControl(), &slider);
  EXPECT_NE(slider.Value(), before);
}

} // namespace
} // namespace krelto
