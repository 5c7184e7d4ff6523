/*
 * Renders the guide's pictures by driving the plugin editor in a test session and capturing parts
 * of its window. Each scene builds its own TEditorSession, then works in a fixed order: change the
 * setup, parameters or presets, call Open, then click, press keys or play MIDI, then capture.
 * Places are kept in page pixels and moved into form coordinates through the page's ClientToForm,
 * so a capture follows the page wherever it sits in the window. MakePictures runs every scene and
 * files its picture under a name in a map. Skins is the one scene that opens several sessions and
 * draws their captures together on a cairo recording surface.
 */
#include "GuidePictures.h"

#include "Units/QvlSkins.h"
#include "controls/QvlGuiPanel.h"
#include "controls/QvlMenuButton.h"
#include "controls/QvlSpTBXSpeedButton.h"
#include "core/QvlChunk.h"
#include "ui/linux/CairoCanvas.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace krelto::guide {

namespace {

using testhost::CC;
using testhost::NoteOn;

// --- where things lie on the chord setup page (page pixels)
constexpr TRect kTriggerKeyboard{0, 0, 435, 184};
// Passed to KeyCentre with the trigger keyboard, just as kChordOctaves is passed with the chord
// keyboard.
constexpr int kTriggerOctaves = 1;
constexpr TRect kWizard{448, 0, 223, 183};
// A point inside the scale template button: the wizard's left edge 448 plus 111 across and 41
// down, which is (559, 41).
constexpr TPoint kTemplateButton{448 + 11 + 100, 29 + 12};
constexpr TRect kOctaveColumn{683, 0, 223, 183};
// 8 pixels are added on the left, the top and the right, and 4 below: the rectangle runs from 675
// to 914 across and from -8 to 187 down.
constexpr TRect kOctaveColumnArea{683 - 8, -8, 223 + 16, 183 + 12}; // with a margin
// OctaveLearnMenu and OctaveLearn right-click here to open the Learn menu.
constexpr TPoint kRangeFromInput{819 + 18, 0 + 12};
// The button's upper part: the octave label "−2" begins below its top.
constexpr TPoint kChordMenuButton{0 + 12, 219 + 4};
constexpr TRect kChordKeyboard{0, 249, 906, 140};
constexpr int kChordOctaves = 5;
// NotePositionMenu crops this far to each side of the key's centre, which gives a crop 300 pixels
// wide.
constexpr int kNoteMenuReach = 150; // either side of the key whose menu is open
// The crop starts this far above the chord keyboard so that the octave label above it is included.
constexpr int kOctaveLabelRoom = 28;
// It runs from 186 down to 390, so it holds the chord keyboard, whose bottom is 249 + 140 = 389.
constexpr TRect kLowerPage{0, 186, 906, 204}; // preview, chord menu, octave labels, keyboard
// --- and on the timing / velocity page
constexpr int kRowTops[] = {0, 79, 158, 237, 316};
constexpr int kRowLeft = 60;
constexpr TPoint kStartSlider{87 + 202, 8 + 12};
// A point inside a row, like kStartSlider. SetCCDialog uses it in row 2.
constexpr TPoint kScaleDial{510 + 21, 25 + 21};
// --- the window
constexpr int kHeadingHeight = 45;
// Used in form coordinates and passed through WithOverlays by the main-menu scenes.
constexpr TRect kMenuCorner{0, 0, 180, kHeadingHeight};
// OctaveLearn moves its crop this far left of the info panel.
constexpr int kCropMargin = 8;
// A chord key's number is its offset from the trigger octave's C plus this.
constexpr int kChordKeyOffset = 24;
// These pitch classes serve as trigger indices for MajorSevenths' selection and as key numbers for
// KeyCentre.
constexpr int kKeyE = 4;
constexpr int kKeyD = 2;
constexpr int kKeyC = 0;
// MIDI notes the pictures play: C3 and E3 with the default lowest octave (-2).
constexpr int kNoteC3 = 60;
// 64 is kNoteC3 plus kKeyE. Overview plays it while trigger E is selected.
constexpr int kNoteE3 = 64;
constexpr int kVelocity = 100;
// CCLearn sends this controller with the value 64 after it picks the start delay slider.
constexpr int kLearnedCC = 74;
// Skins opens one session per style.
constexpr int kSkinCount = kStyleCount;
constexpr double kSkinScale = 0.5;
constexpr int kSkinGap = 14;
constexpr int kSkinLabel = 30;

// Shifts the rectangle and keeps its size.
TRect Offset(const TRect& r, TPoint by) {
  return {r.Left + by.X, r.Top + by.Y, r.Width, r.Height};
}

// --- setups the pictures show

struct TChordDef {
  int Key;  // trigger key, pitch class
  int Root; // root pitch class
  const char* ID;
  // Semitones above Root. SetChord adds each one to Root to get the chord's notes.
  std::vector<int> Intervals;
};

// The trigger is cleared first, so notes from an earlier chord do not remain. For example, {1, 0,
// "Maj7", {0, 4, 7, 11}} puts notes 0, 4, 7 and 11 on trigger 1.
void SetChord(TKreltoSetup& setup, const TChordDef& chord) {
  TTriggerItem& trigger = setup.Triggers[chord.Key];
  trigger.Clear();
  trigger.RootNote = chord.Root;
  trigger.SetChordID(chord.ID);
  for (int interval : chord.Intervals)
    trigger.ChordNotes.AddNote(chord.Root + interval, true);
}

// What Apply gives for the template "Major - Sevenths" on C with Easy Mode: the triads of the
// scale on the white keys, their sevenths on the black keys.
void MajorSevenths(TKreltoSetup& setup, int selected) {
  // All triggers are reset first. The table below then sets each of the twelve pitch classes once.
  setup.Triggers.Reset(false);
  // Each black key holds the seventh chord of the white key below it. For example, trigger 1 holds
  // Maj7 on root 0, and trigger 3 holds Min7 on root 2.
  const TChordDef chords[] = {
      {0, 0, "Maj", {0, 4, 7}},      {2, 2, "Min", {0, 3, 7}},      {4, 4, "Min", {0, 3, 7}},
      {5, 5, "Maj", {0, 4, 7}},      {7, 7, "Maj", {0, 4, 7}},      {9, 9, "Min", {0, 3, 7}},
      {11, 11, "Dim", {0, 3, 6}},    {1, 0, "Maj7", {0, 4, 7, 11}}, {3, 2, "Min7", {0, 3, 7, 10}},
      {6, 5, "Maj7", {0, 4, 7, 11}}, {8, 7, "Dom7", {0, 4, 7, 10}}, {10, 9, "Min7", {0, 3, 7, 10}}};
  for (const TChordDef& chord : chords)
    SetChord(setup, chord);
  setup.ScaleTemplateName = "Major - Sevenths";
  setup.ScaleTemplateIndex = 9;
  setup.Tonic = 0;
  setup.EasyMode = true;
  // The scenes pass kKeyC, kKeyC + 1, kKeyD or kKeyE. The trigger at that index is the one the
  // editor shows as selected.
  setup.Triggers.SelectedIndex = selected;
}

// The edit handle stays alive until change returns, so the change is made while it is held. Scenes
// call this before Open.
void WithSetup(TEditorSession& s, const std::function<void(TKreltoSetup&)>& change) {
  auto edit = s.Module().Core().EditSetup();
  change(edit.Setup());
}

// A strum: each note position a little later than the one before, softer, slightly random.
void Strum(TEditorSession& s) {
  struct TRow {
    float Start, StartRandom, End, EndRandom, Scale, ScaleRandom;
  };
  // The columns follow TRow. Row n goes to the parameters named "Note<n+1> …". For example, Note3
  // gets Start 60, Start Random 10, End 80, End Random 20 and Velocity Scale -10.
  const TRow rows[] = {{0, 0, 0, 0, 10, 0},
                       {30, 10, 40, 0, 0, 20},
                       {60, 10, 80, 20, -10, 20},
                       {90, 20, 120, 20, -20, 30},
                       {120, 20, 160, 40, -30, 30}};
  // The loop count must match the five rows of the table.
  for (int n = 0; n < 5; ++n) {
    const std::string note = "Note" + std::to_string(n + 1);
    s.Module().Core().SetParameterByName(note + " Start", rows[n].Start);
    s.Module().Core().SetParameterByName(note + " Start Random", rows[n].StartRandom);
    s.Module().Core().SetParameterByName(note + " End", rows[n].End);
    s.Module().Core().SetParameterByName(note + " End Random", rows[n].EndRandom);
    s.Module().Core().SetParameterByName(note + " Velocity Scale", rows[n].Scale);
    s.Module().Core().SetParameterByName(note + " Velocity Random", rows[n].ScaleRandom);
  }
  // This flag is set directly on NoteSetup, not through a named parameter.
  s.Module().Core().NoteSetup().SameRandomVelocity = true;
}

// The presets folder is created first so that SaveToFile has a directory to write into. The file
// name comes from PresetFileName(name).
void SavePreset(TEditorSession& s, const std::string& name) {
  TQvlChunk chunk;
  s.Module().Core().SavePreset(chunk, nullptr);
  std::filesystem::create_directories(s.Module().Core().PresetsFolder);
  chunk.SaveToFile(s.Module().Core().PresetFileName(name));
}

// --- places

TControl& ChordPageOf(TEditorSession& s) {
  return *s.Editor().panChordSetup;
}
TControl& TimingPageOf(TEditorSession& s) {
  return *s.Editor().panTimingVelocity;
}
// Adds the page's form origin to the rectangle. For example, a page at form (10, 50) turns
// kLowerPage into (10, 236, 906, 204).
TRect OnPage(const TControl& page, const TRect& r) {
  return Offset(r, page.ClientToForm({0, 0}));
}
// For example, kStartSlider in row 1 becomes (60 + 289, 79 + 20) = (349, 99).
TPoint RowPlace(int row, TPoint inRow) {
  return {kRowLeft + inRow.X, kRowTops[row] + inRow.Y};
}

// Opens the drop-down menu of the button at a page place and highlights a path in it.
bool OpenMenuAt(TEditorSession& s, TControl& page, TPoint place, const std::string& what,
                const std::vector<std::string>& path, bool rightClick = false) {
  // When nothing is at the place, this returns false without clicking.
  if (!s.Has(page, place, what))
    return false;
  const TPoint at = s.At(page, place);
  // The menu is looked up before the click. If none is found, the click still happens and the miss
  // is reported under the "what" name.
  TPopupMenu* menu = s.MenuAt(at);
  if (rightClick)
    s.RightClick(at);
  else
    s.PressToOpen(at);
  if (!menu) {
    ReportMissing("menu of the " + what);
    return false;
  }
  // With an empty path the menu is only opened. Otherwise the result is whether the highlight
  // succeeded.
  return path.empty() || s.HighlightMenuPath(menu->Items(), path);
}

// Presses the centre of btnMenu. Unlike OpenMenuAt, it makes no Has check first.
bool OpenMainMenu(TEditorSession& s, const std::vector<std::string>& path) {
  TfrmEditor& e = s.Editor();
  s.PressToOpen(e.btnMenu->ClientToForm({e.btnMenu->Width() / 2, e.btnMenu->Height() / 2}));
  return path.empty() || s.HighlightMenuPath(e.ddmMenu.Items(), path);
}

// The piano keyboard control at a page place, or nullptr (reported).
TControl* Keyboard(TEditorSession& s, TControl& page, const TRect& where, const std::string& what) {
  // Probes 4 pixels in from the left and 6 pixels up from the bottom. For the trigger keyboard
  // that point is (4, 178) on the page.
  const TPoint inside{where.Left + 4, where.Top + where.Height - 6};
  if (!s.Has(page, inside, what))
    return nullptr;
  return s.Editor().ControlAt(s.At(page, inside));
}

// --- the scenes

TPicture Overview() {
  TEditorSession s;
  // All twelve triggers are set, E is selected, and E3 is played.
  WithSetup(s, [](TKreltoSetup& setup) { MajorSevenths(setup, kKeyE); });
  s.Open();
  s.Play({NoteOn(0, kNoteE3, kVelocity)});
  return s.CaptureWindow();
}

TPicture Heading() {
  TEditorSession s;
  WithSetup(s, [](TKreltoSetup& setup) { MajorSevenths(setup, kKeyC); });
  // The preset is saved and then made current, so the heading shows its name. Only the top 45 rows
  // of the window are captured.
  SavePreset(s, "Strummed Sevenths");
  s.Module().Core().SetPresetName("Strummed Sevenths");
  s.Open();
  s.Play({NoteOn(0, kNoteC3, kVelocity)});
  return s.Capture({0, 0, s.Editor().Width(), kHeadingHeight});
}

TPicture MainMenu() {
  TEditorSession s;
  s.Open();
  OpenMainMenu(s, {"Load Preset"});
  return s.Capture(s.WithOverlays(kMenuCorner));
}

TPicture FirstChordMenu() {
  TEditorSession s;
  s.Open();
  // The setup is left at its default. The chord menu opens with "Major" highlighted.
  OpenMenuAt(s, ChordPageOf(s), kChordMenuButton, "chord menu button", {"Major"});
  return s.Capture(s.WithOverlays(OnPage(ChordPageOf(s), kLowerPage)));
}

TPicture FirstChord() {
  TEditorSession s;
  // Only trigger C gets a chord, C major, and C3 plays it.
  WithSetup(s, [](TKreltoSetup& setup) { SetChord(setup, {kKeyC, 0, "Maj", {0, 4, 7}}); });
  s.Open();
  s.Play({NoteOn(0, kNoteC3, kVelocity)});
  return s.CaptureWindow();
}

TPicture TriggerMenu() {
  TEditorSession s;
  WithSetup(s, [](TKreltoSetup& setup) { MajorSevenths(setup, kKeyC); });
  s.Open();
  if (TControl* keys = Keyboard(s, ChordPageOf(s), kTriggerKeyboard, "trigger keyboard"))
    s.RightClick(TEditorSession::KeyCentre(*keys, kKeyD, kTriggerOctaves));
  return s.Capture(s.WithOverlays(OnPage(ChordPageOf(s), kTriggerKeyboard)));
}

TPicture ChordKeyboard() {
  TEditorSession s;
  // Index 1 selects the C-sharp trigger, which holds Maj7 on root 0.
  WithSetup(s, [](TKreltoSetup& setup) { MajorSevenths(setup, kKeyC + 1); });
  s.Open();
  return s.Capture(OnPage(ChordPageOf(s), kLowerPage));
}

TPicture NotePositionMenu() {
  TEditorSession s;
  WithSetup(s, [](TKreltoSetup& setup) { MajorSevenths(setup, kKeyC + 1); });
  s.Open();
  // The octave of the chord, with its label.
  TRect around = OnPage(ChordPageOf(s), kChordKeyboard);
  if (TControl* keys = Keyboard(s, ChordPageOf(s), kChordKeyboard, "chord keyboard")) {
    // Key 28 is the E of the trigger octave on the five-octave chord keyboard.
    const TPoint key = TEditorSession::KeyCentre(*keys, kChordKeyOffset + kKeyE, kChordOctaves);
    s.RightClick(key);
    // The crop runs from key.X - 150 to key.X + 150. Its top rises by 28 and its height grows by
    // 28, so the bottom stays where it was.
    around = {key.X - kNoteMenuReach, around.Top - kOctaveLabelRoom, 2 * kNoteMenuReach,
              around.Height + kOctaveLabelRoom};
  }
  return s.Capture(s.WithOverlays(around));
}

TPicture Wizard() {
  TEditorSession s;
  WithSetup(s, [](TKreltoSetup& setup) { MajorSevenths(setup, kKeyC); });
  s.Open();
  // From the page's left edge to the wizard's right edge: 448 + 223 = 671 wide and 184 high.
  const TRect top{0, 0, kWizard.Left + kWizard.Width, kTriggerKeyboard.Height};
  return s.Capture(OnPage(ChordPageOf(s), top));
}

TPicture WizardMenu() {
  TEditorSession s;
  s.Open();
  OpenMenuAt(s, ChordPageOf(s), kTemplateButton, "scale template button",
             {"Variations", "Major - Sevenths"});
  return s.Capture(s.WithOverlays(OnPage(ChordPageOf(s), kWizard)));
}

TPicture Suggestions() {
  TEditorSession s;
  WithSetup(s, [](TKreltoSetup& setup) { MajorSevenths(setup, kKeyD); });
  s.Open();
  OpenMenuAt(s, ChordPageOf(s), kChordMenuButton, "chord menu button", {"Suggest Chord"});
  // Right is sent with "Suggest Chord" highlighted, as MainSubmenu does for its item.
  s.Key(TKey::Right);
  return s.Capture(s.WithOverlays(OnPage(ChordPageOf(s), kLowerPage)));
}

TPicture TimingPage() {
  TEditorSession s;
  WithSetup(s, [](TKreltoSetup& setup) { MajorSevenths(setup, kKeyC); });
  Strum(s);
  s.Open();
  // Clicks inside the timing / velocity panel button to show that page before capturing.
  s.Click(s.Editor().btnTimingVelocityPanel->ClientToForm({20, 10}));
  return s.CaptureWindow();
}

TPicture DelayMenu() {
  TEditorSession s;
  Strum(s);
  s.Open();
  s.Click(s.Editor().btnTimingVelocityPanel->ClientToForm({20, 10}));
  // Right-clicks the start delay slider in row 1 and highlights "Random".
  OpenMenuAt(s, TimingPageOf(s), RowPlace(1, kStartSlider), "start delay slider", {"Random"}, true);
  s.Key(TKey::Right);
  // Row 1 only: x 140, top 79, 220 wide and 79 high.
  const TRect row{kRowLeft + 80, kRowTops[1], 220, kRowTops[2] - kRowTops[1]};
  return s.Capture(s.WithOverlays(OnPage(TimingPageOf(s), row)));
}

TPicture OctaveColumn() {
  TEditorSession s;
  WithSetup(s, [](TKreltoSetup& setup) {
    setup.OctaveRangeFrom = 4;
    setup.OctaveRangeTo = 5;
    setup.TransposeOctaveBelow = -1;
    setup.TransposeOctaveAbove = 1;
  });
  s.Open();
  return s.Capture(OnPage(ChordPageOf(s), kOctaveColumnArea));
}

TPicture OctaveLearnMenu() {
  TEditorSession s;
  s.Open();
  // Right-clicks the range-from input and highlights "Learn".
  OpenMenuAt(s, ChordPageOf(s), kRangeFromInput, "octave range input", {"Learn"}, true);
  return s.Capture(s.WithOverlays(OnPage(ChordPageOf(s), kOctaveColumnArea)));
}

TPicture OctaveLearn() {
  TEditorSession s;
  s.Open();
  // Enter is sent only when the menu opened and "Learn" was highlighted.
  if (OpenMenuAt(s, ChordPageOf(s), kRangeFromInput, "octave range input", {"Learn"}, true))
    s.Key(TKey::Enter);
  // The info line above the column, and the column.
  const TControl& page = ChordPageOf(s);
  // Form y of the point 6 pixels below the octave column, page y 189.
  const int bottom = page.ClientToForm({0, kOctaveColumn.Top + kOctaveColumn.Height + 6}).Y;
  // The crop runs from 8 pixels left of the info panel to the right edge of the window.
  const int left = s.Editor().panInfo->FormRect().Left - kCropMargin;
  return s.Capture({left, 0, s.Editor().Width() - left, bottom});
}

TPicture CCLearn() {
  TEditorSession s;
  Strum(s);
  s.Open();
  s.Click(s.Editor().btnTimingVelocityPanel->ClientToForm({20, 10}));
  // The order matters: learn mode is entered first, then the slider is picked, then CC 74 is sent.
  if (OpenMainMenu(s, {"MIDI CC Learn"}))
    s.Key(TKey::Enter);
  if (s.Has(TimingPageOf(s), RowPlace(0, kStartSlider), "start delay slider"))
    s.Click(s.At(TimingPageOf(s), RowPlace(0, kStartSlider)));
  s.Play({CC(0, kLearnedCC, 64)});
  // The capture ends at the top of row 1, so it shows the heading and row 0.
  const int bottom = TimingPageOf(s).ClientToForm({0, kRowTops[1]}).Y;
  return s.Capture({0, 0, s.Editor().Width(), bottom});
}

// The main menu with one of its submenus open.
TPicture MainSubmenu(const std::string& item, const std::function<void(TEditorSession&)>& prepare) {
  TEditorSession s;
  if (prepare)
    prepare(s);
  s.Open();
  if (OpenMainMenu(s, {item}))
    s.Key(TKey::Right);
  return s.Capture(s.WithOverlays(kMenuCorner));
}

TPicture CCRemove() {
  // Three mappings are set so that the Remove submenu has entries to list.
  return MainSubmenu("MIDI CC Remove", [](TEditorSession& s) {
    auto edit = s.Module().Core().EditSetup();
    edit.MidiCCList().SetMapping("Note1 Start", 74);
    edit.MidiCCList().SetMapping("Note2 Start", 75);
    edit.MidiCCList().SetMapping("Note1 Velocity Scale", 7);
  });
}

TPicture SetCCDialog() {
  TEditorSession s;
  s.Open();
  s.Click(s.Editor().btnTimingVelocityPanel->ClientToForm({20, 10}));
  if (OpenMainMenu(s, {"MIDI Set CC"}))
    s.Key(TKey::Enter);
  // After "MIDI Set CC" is chosen, the velocity scale dial of row 2 is clicked.
  if (s.Has(TimingPageOf(s), RowPlace(2, kScaleDial), "velocity scale dial"))
    s.Click(s.At(TimingPageOf(s), RowPlace(2, kScaleDial)));
  return s.CaptureWindow();
}

TPicture PresetBrowser() {
  TEditorSession s;
  // Eight presets are saved before Open, and "Strummed Sevenths" is made current.
  for (const char* name : {"Ambient Pad", "init", "Jazz Voicings", "Octave Bass", "Power Fifths",
                           "Strummed Sevenths", "Soft Keys", "Wide Strings"})
    SavePreset(s, name);
  s.Module().Core().SetPresetName("Strummed Sevenths");
  s.Open();
  s.Click(s.Editor().btnPresets->ClientToForm({20, 10}));
  return s.CaptureWindow();
}

TPicture SavePresetDialog() {
  TEditorSession s;
  s.Module().Core().SetPresetName("Strummed Sevenths");
  s.Open();
  if (OpenMainMenu(s, {"Save Preset"}))
    s.Key(TKey::Enter);
  // A 1 by 1 rectangle at the window centre is the area passed to WithOverlays.
  const TRect centre{s.Editor().Width() / 2, s.Editor().Height() / 2, 1, 1};
  return s.Capture(s.WithOverlays(centre));
}

TPicture SkinMenu() {
  return MainSubmenu("Skin", {});
}

TPicture LowestOctaveMenu() {
  return MainSubmenu("Lowest Octave", {});
}

// The five skins side by side, two to a row, each named under its picture.
TPicture Skins() {
  std::vector<TPicture> shots;
  int width = 0, height = 0;
  for (int style = 0; style < kSkinCount; ++style) {
    // One session per style, each with the same setup.
    TEditorSession s(style);
    WithSetup(s, [](TKreltoSetup& setup) { MajorSevenths(setup, kKeyE); });
    s.Open();
    shots.push_back(s.CaptureWindow());
    // The cells are sized from the last capture.
    width = shots.back().Width();
    height = shots.back().Height();
  }
  // For example, a 900 by 600 capture gives cells 450 wide and 300 + 30 = 330 high.
  const int cellW = int(width * kSkinScale);
  const int cellH = int(height * kSkinScale) + kSkinLabel;
  const int columns = 2;
  // Division rounded up. For example, five styles in two columns give three rows.
  const int rows = (kSkinCount + columns - 1) / columns;
  // Gaps only lie between cells. With 450-pixel cells the total is 2 × 450 + 14 = 914.
  const int totalW = columns * cellW + (columns - 1) * kSkinGap;
  const int totalH = rows * cellH + (rows - 1) * kSkinGap;
  const cairo_rectangle_t extents{0, 0, double(totalW), double(totalH)};
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  cairo_t* cr = cairo_create(recording);
  {
    TCairoCanvas canvas(cr);
    for (int i = 0; i < kSkinCount; ++i) {
      // i % columns gives the column and i / columns the row. With the cells above, i = 3 sits at
      // (464, 344).
      const int x = (i % columns) * (cellW + kSkinGap);
      const int y = (i / columns) * (cellH + kSkinGap);
      shots[size_t(i)].Paint(cr, x, y, kSkinScale);
      // The frame surrounds the picture only, not the label strip below it.
      canvas.StrokeRect({x, y, cellW, cellH - kSkinLabel}, Rgb(200, 200, 200));
      const std::string label(SkinName(i).Caption);
      canvas.DrawText(label, {x, y + cellH - kSkinLabel, cellW, kSkinLabel},
                      MakeFont("Segoe UI", 16, true, kBlack),
                      {THorzAlign::Center, TVertAlign::Center});
    }
  }
  // Only the context is destroyed here. The recording surface is handed to TPicture.
  cairo_destroy(cr);
  return TPicture(recording, totalW, totalH, false);
}

} // namespace

TPictures MakePictures() {
  // The names become the map keys under which WriteGuide looks up the pictures.
  const std::pair<const char*, std::function<TPicture()>> scenes[] = {
      {"overview", Overview},
      {"heading", Heading},
      {"main-menu", MainMenu},
      {"first-chord-menu", FirstChordMenu},
      {"first-chord", FirstChord},
      {"trigger-menu", TriggerMenu},
      {"chord-keyboard", ChordKeyboard},
      {"note-position-menu", NotePositionMenu},
      {"wizard", Wizard},
      {"wizard-menu", WizardMenu},
      {"suggestions", Suggestions},
      {"timing-page", TimingPage},
      {"delay-menu", DelayMenu},
      {"octave-column", OctaveColumn},
      {"octave-learn-menu", OctaveLearnMenu},
      {"octave-learn", OctaveLearn},
      {"cc-learn", CCLearn},
      {"cc-remove", CCRemove},
      {"set-cc-dialog", SetCCDialog},
      {"preset-browser", PresetBrowser},
      {"save-preset", SavePresetDialog},
      {"skin-menu", SkinMenu},
      {"lowest-octave-menu", LowestOctaveMenu},
      {"skins", Skins},
  };
  TPictures pictures;
  // Scenes run one after another in table order. An exception from any scene leaves MakePictures.
  for (const auto& [name, scene] : scenes)
    pictures.emplace(name, scene());
  return pictures;
}

} // namespace krelto::guide
