// The "Timing / Velocity" page of the editor: per note position a row with a start and an end
// delay slider (each with its random amount) and two velocity dials, and three chord-wide check
// boxes. The thirty values are automation parameters, so the controls never write the setup:
// they set parameters by name, and the module's editor idle brings them back in line with the
// parameters (UpdateControls). The boxes are plain setup fields.
#include "editor/Editor.h"

#include "Units/QvlCommon.h"
#include "controls/QvlCheckBox.h"
#include "controls/QvlGuiPanel.h"
#include "controls/QvlGuiStitchedDial.h"
#include "controls/QvlSlider.h"
#include "link/EditorLinkClient.h"
#include "model/PluginParameters.h"
#include "ui/Label.h"

namespace krelto {

namespace {

// Each note label sits about 8 px below its row's top (row 0 at 0 gives 8, row 1 at 79 gives 87).
// Only the fifth label is moved 2 px to the right.
constexpr int kNoteLabelLeft[kNotePositionCount] = {0, 0, 0, 0, 2};
constexpr int kNoteLabelTop[kNotePositionCount] = {8, 87, 166, 246, 324};
constexpr int kNoteLabelWidth = 52;
constexpr int kNoteLabelHeight = 24;
constexpr int kNoteLabelFontPx = 15;
constexpr int kLabelFontPx = 13;

constexpr int kRowLeft = 60;
// Rows are 73 px tall and start 79 px apart (0, 79, 158, 237, 316), which leaves a 6 px gap
// between rows; the last row ends at 389. Rows span x 60 to 699, so the check boxes at x 714 stand
// clear of them.
constexpr int kRowTop[kNotePositionCount] = {0, 79, 158, 237, 316};
constexpr int kRowWidth = 639;
constexpr int kRowHeight = 73;
constexpr uint8_t kRowAlpha = 50;
constexpr double kRowRadius = 1;
constexpr TColor kSilver = Rgb(192, 192, 192);

// Inside a row panel.
constexpr int kRowLabelLeft = 9;
constexpr int kStartLabelTop = 10;
constexpr int kEndLabelTop = 41;
constexpr int kSliderLeft = 87;
// One entry per note position, indexed by position; neighbouring rows differ by a pixel here and
// there.
constexpr int kStartSliderTop[kNotePositionCount] = {8, 8, 9, 8, 8};
constexpr int kEndSliderTop[kNotePositionCount] = {39, 38, 39, 38, 38};
constexpr int kSliderWidth = 404;
constexpr int kSliderHeight = 24;
constexpr int kSliderFontPx = 12;
constexpr int kScaleLabelLeft = 502;
constexpr int kScaleLabelTop[kNotePositionCount] = {6, 6, 5, 6, 6};
constexpr int kScaleDialLeft = 510;
constexpr int kDialTop = 25;
constexpr int kRandomLabelLeft = 573;
constexpr int kRandomLabelTop = 6;
constexpr int kRandomDialLeft[kNotePositionCount] = {579, 581, 579, 579, 579};
constexpr int kRandomDialTop[kNotePositionCount] = {25, 22, 25, 25, 25};
constexpr float kDialScrollRange = 600;
// These are indexes into GuiStitchedPNGList. They match the order in which CreateTimingPanel adds
// kImageDial100 and then kImageDial100Center, so that order has to stay as it is.
constexpr int kDial100 = 0;
constexpr int kDial100Center = 1;

constexpr int kCheckBoxLeft = 714;
constexpr int kCheckBoxWidth = 20;
constexpr int kCheckBoxHeight = 28;
constexpr int kCheckBoxLabelLeft = 733;
constexpr int kCheckBoxStep = 23;
constexpr int kCheckBoxLabelDown = 5;

// The delay menu: from the longest time down, in coarse steps above kFineStepsFrom and fine
// steps below; captions padded with figure spaces to this many characters so the digits align.
constexpr int kMenuLongestMs = kMaxDelayMs;
// The step changes once the time reaches kMenuFineStepsFrom. Near the bottom the items run 300,
// 250, 225, 200 … 25, 0: at 300 the step is 50, and at 250 (no longer above 250) it drops to 25.
constexpr int kMenuCoarseStepMs = 50;
constexpr int kMenuFineStepMs = 25;
constexpr int kMenuFineStepsFrom = 250;
constexpr int kMenuCaptionWidth = 4;

constexpr int kMaxShownVelocity = kMaxVelocityScale; // the shown range ends at +100 %

// A signed millisecond caption for the info line, built by IntToSignText.
std::string Ms(int32_t value) {
  return IntToSignText(value) + " ms";
}

// "Velocity Scale: +50% <=> +100%": the scale and the top of its random range, which velocity
// can never pass.
std::string VelocityScaleText(int32_t scale, int32_t random) {
  // With a random amount of 0 only the scale is shown. Otherwise the top of the range is clipped
  // at kMaxShownVelocity: scale +50 with random 80 gives 130, which is over the limit, so random
  // becomes 50 and the text ends at +100%.
  std::string text = "Velocity Scale: " + IntToSignText(scale, true) + "%";
  if (random == 0)
    return text;
  if (scale + random > kMaxShownVelocity)
    random = kMaxShownVelocity - scale;
  return text + " <=> " + IntToSignText(scale + random, true) + "%";
}

} // namespace

// Creates a bold Segoe UI label at the given pixel size and position. It returns the label by
// reference so callers can store it or resize it.
TLabel& TfrmEditor::AddPageLabel(TControl& parent, const std::string& caption, int left, int top,
                                 int fontPx) {
  TLabel& label = parent.Add<TLabel>(caption);
  label.SetFont(MakeFont("Segoe UI", fontPx, true));
  label.SetPos(left, top);
  return label;
}

// The two dial images are registered before any dial is built so that kDial100 and kDial100Center
// point at them. Each of the five positions gets a note label, a row panel, two delay sliders and
// two dials; the three setup check boxes follow.
void TfrmEditor::CreateTimingPanel() {
  GuiStitchedPNGList.AddResource(kImageDial100);
  GuiStitchedPNGList.AddResource(kImageDial100Center);
  TQvlGuiPanel& page = *panTimingVelocity;

  for (int32_t position = 0; position < kNotePositionCount; ++position) {
    const std::string row = std::to_string(position + 1);
    lblNote[position] = &AddPageLabel(page, "Note " + row, kNoteLabelLeft[position],
                                      kNoteLabelTop[position], kNoteLabelFontPx);
    // AutoSize is turned off first so that the fixed 52 × 24 box from SetSize holds.
    lblNote[position]->SetAutoSize(false);
    lblNote[position]->SetSize(kNoteLabelWidth, kNoteLabelHeight);

    TQvlGuiPanel& panel = page.Add<TQvlGuiPanel>();
    panNote[position] = &panel;
    panel.Name = "panNote" + row;
    panel.SetBounds(kRowLeft, kRowTop[position], kRowWidth, kRowHeight);
    panel.Alpha = kRowAlpha;
    panel.PanelColor = kSilver;
    panel.BorderColor = kWhite;
    panel.BorderWidth = 1;
    panel.BorderRadius = kRowRadius;
    panel.BorderVisible = true;
    panel.PanelGroupColor = true;
    panel.Loaded();
    // A click on a row's bare background is handled like a click on the main panel.
    panel.OnClick = [this](TControl&) { panMainClick(); };

    AddPageLabel(panel, "Start Delay", kRowLabelLeft, kStartLabelTop, kLabelFontPx);
    AddPageLabel(panel, "End Delay", kRowLabelLeft, kEndLabelTop, kLabelFontPx);
    AddPageLabel(panel, "Vel Scale", kScaleLabelLeft, kScaleLabelTop[position], kLabelFontPx);
    AddPageLabel(panel, "Random", kRandomLabelLeft, kRandomLabelTop, kLabelFontPx);

    for (const bool start : {true, false}) {
      TQvlSlider& slider = panel.Add<TQvlSlider>();
      (start ? sliderNoteStart : sliderNoteEnd)[position] = &slider;
      slider.Name = (start ? "sliderNoteStart" : "sliderNoteEnd") + row;
      slider.SetBounds(kSliderLeft, (start ? kStartSliderTop : kEndSliderTop)[position],
                       kSliderWidth, kSliderHeight);
      slider.SetFont(MakeFont("Segoe UI", kSliderFontPx, true, kSysWindowText));
      slider.SetMaxValue(kMaxDelayMs);
      // The slider holds a second amount, the random range, which has its own parameter
      // (randomName).
      slider.SetUseRandom(true);
      slider.ShowText = true;
      slider.ShowPopup = true;

      const TParameterKind kind = start ? pkStart : pkEnd;
      const std::string valueName = ParameterName(position, kind);
      // This relies on each random kind directly following its value kind in TParameterKind
      // (pkStart then pkStartRandom, pkEnd then pkEndRandom).
      const std::string randomName = ParameterName(position, TParameterKind(kind + 1));
      // Reloads the whole row, both value and random, from the parameters. It is handed to
      // BeforeControlMouseDown as the reset callback.
      const std::function<void()> reset = [this, position, start] {
        start ? UpdateRowStart(position) : UpdateRowEnd(position);
      };
      // Alt addresses the random amount: learning, setting a controller, the reset and the touch
      // report all take the random parameter then.
      slider.OnBeforeMouseDown = [this, valueName, randomName, reset](TControl&, TMouseButton,
                                                                      TShiftState shift, int, int,
                                                                      bool& Continue) {
        Continue = BeforeControlMouseDown(shift.Alt() ? randomName : valueName, reset, shift);
      };
      // Value is passed as 0. For a random name, ControlChanged reads the slider's random amount
      // itself instead.
      slider.OnChange = [this, valueName](TQvlSlider& s) { ControlChanged(valueName, s, 0); };
      slider.OnChangeRandom = [this, randomName](TQvlSlider& s) {
        ControlChanged(randomName, s, 0);
      };
      // Start and end sliders share the same text formatter.
      slider.OnGetText = [this](TQvlSlider& s, float value, float random, std::string& text) {
        sliderNoteStart1GetText(s, value, random, text);
      };
      slider.OnPopulatePopupMenu = [this](TQvlSlider& s, TQvlPopupMenu& menu) {
        PopulateDelayMenu(s, menu);
      };
      // A left-button release closes the parameter gesture, so the host groups the drag as one
      // edit.
      slider.OnMouseUp = [this](TControl&, const TMouseEvent& e) {
        if (e.Button == TMouseButton::Left)
          EndParameterGesture();
      };
      slider.Loaded();
    }

    for (const bool scale : {true, false}) {
      TQvlGuiStitchedDial& dial = panel.Add<TQvlGuiStitchedDial>();
      (scale ? dialVelocityScale : dialVelocityScaleRandom)[position] = &dial;
      dial.Name = (scale ? "dialVelocityScale" : "dialVelocityScaleRandom") + row;
      dial.SetBounds(scale ? kScaleDialLeft : kRandomDialLeft[position],
                     scale ? kDialTop : kRandomDialTop[position], kDialFrameSize, kDialFrameSize);
      const TParameterKind kind = scale ? pkVelocityScale : pkVelocityRandom;
      // Range and default come from the kind table, so the dial stays in line with what the
      // parameter accepts.
      const TParameterKindInfo& info = kParameterKindTable[size_t(kind)];
      dial.SetMin(info.Min);
      dial.SetMax(info.Max);
      dial.DefaultValue = info.DefaultValue;
      dial.ScrollRange = kDialScrollRange;
      dial.ImageList = &GuiStitchedPNGList;
      // The scale dial uses the centred image and the random dial the plain one.
      dial.ImageIndex = scale ? kDial100Center : kDial100;
      dial.Transparent = true;

      const std::string name = ParameterName(position, kind);
      const std::function<void()> reset = [this, position, scale] {
        scale ? UpdateVelocityScale(position) : UpdateVelocityRandom(position);
      };
      dial.OnBeforeMouseDown = [this, name, reset](TControl&, TMouseButton, TShiftState shift, int,
                                                   int, bool& Continue) {
        Continue = BeforeControlMouseDown(name, reset, shift);
      };
      dial.OnChange = [this, name](TQvlGuiStitchedDial& d) { ControlChanged(name, d, 0); };
      dial.OnMouseUp = [this](TControl&, const TMouseEvent& e) {
        if (e.Button == TMouseButton::Left)
          EndParameterGesture();
      };
    }
  }

  // Ties each box to its editor member, its label member and the setup field it mirrors. The field
  // is a pointer to member, so one loop can wire all three boxes.
  struct TBox {
    TQvlCheckBox** Box;
    TLabel** Label;
    const char* Caption;
    TRelaxed<bool> TNoteSetup::*Field;
  };
  const TBox boxes[] = {
      {&chkRelativeTiming, &lblRelativeTiming, "Relative Timing", &TNoteSetup::RelativeTiming},
      {&chkSameRandomVelocity, &lblSameRandomVelocity, "Same Random Velocity",
       &TNoteSetup::SameRandomVelocity},
      {&chkRandomNoteAssignment, &lblRandomNoteAssignment, "Random Note Assignment",
       &TNoteSetup::RandomNoteAssignment},
  };
  // Boxes stack every kCheckBoxStep px: tops 0, 23 and 46, with each label 5 px lower than its
  // box.
  int top = 0;
  for (const TBox& b : boxes) {
    TQvlCheckBox& box = page.Add<TQvlCheckBox>();
    *b.Box = &box;
    box.SetBounds(kCheckBoxLeft, top, kCheckBoxWidth, kCheckBoxHeight);
    box.SetFont(MakeFont("Segoe UI", kLabelFontPx, true));
    *b.Label =
        &AddPageLabel(page, b.Caption, kCheckBoxLabelLeft, top + kCheckBoxLabelDown, kLabelFontPx);
    const auto field = b.Field;
    // Resetting sets the box to false. The info line reads like "Relative Timing: On". Writes go
    // through EditSetup, and reads come from NoteSetup.
    WireSetupCheckBox(
        box, false, std::string(b.Caption) + ": ",
        [this, field] { return bool(Module().NoteSetup().*field); },
        [this, field](bool value) { Module().EditSetup().Setup().NoteSetup.*field = value; });
    top += kCheckBoxStep;
  }
}

// Both handlers share the box pointer and the info lambda. The read callback lets OnClick skip
// writing when the setup already matches the box.
void TfrmEditor::WireSetupCheckBox(TQvlCheckBox& box, bool resetValue,
                                   const std::string& infoPrefix, std::function<bool()> read,
                                   std::function<void(bool)> write) {
  TQvlCheckBox* b = &box;
  const auto info = [this, b, infoPrefix] { ShowInfo(infoPrefix + (b->Checked() ? "On" : "Off")); };
  // Ctrl+click resets the box; the press is taken, so the click does not toggle it back.
  box.OnBeforeMouseDown = [this, b, resetValue, write, info](TControl&, TMouseButton,
                                                             TShiftState shift, int, int,
                                                             bool& Continue) {
    // Any press on the box cancels learning, even when it is not a reset.
    CancelLearn();
    // Only a Ctrl press with the left button resets the box; every other press goes on to an
    // ordinary click.
    if (!(shift.Has(TShiftKey::Left) && shift.Ctrl()))
      return;
    {
      // While Updating is set, the OnClick raised by SetChecked returns at once, so the write and
      // the host notice happen here exactly once.
      TUpdatingScope updating(Updating);
      b->SetChecked(resetValue);
      write(b->Checked());
      Module().NotifyHostOfChange();
    }
    info();
    Continue = false;
  };
  box.OnClick = [this, b, read, write, info](TControl&) {
    // Refreshes from code (Updating set) neither show info nor write.
    if (Updating)
      return;
    info();
    // No write and no host notice when the setup already holds this value, for example when
    // UpdateTimingCheckBoxes has just set the box.
    if (read() == b->Checked())
      return;
    write(b->Checked());
    Module().NotifyHostOfChange();
  };
}

// Value and random live in the same slider. RandomAmountOf sends the pkStartRandom name to the
// slider's random amount.
void TfrmEditor::UpdateRowStart(int32_t position) {
  UpdateControl(ParameterName(position, pkStart), *sliderNoteStart[size_t(position)]);
  UpdateControl(ParameterName(position, pkStartRandom), *sliderNoteStart[size_t(position)]);
}

void TfrmEditor::UpdateRowEnd(int32_t position) {
  UpdateControl(ParameterName(position, pkEnd), *sliderNoteEnd[size_t(position)]);
  UpdateControl(ParameterName(position, pkEndRandom), *sliderNoteEnd[size_t(position)]);
}

void TfrmEditor::UpdateVelocityScale(int32_t position) {
  UpdateControl(ParameterName(position, pkVelocityScale), *dialVelocityScale[size_t(position)]);
}

void TfrmEditor::UpdateVelocityRandom(int32_t position) {
  UpdateControl(ParameterName(position, pkVelocityRandom),
                *dialVelocityScaleRandom[size_t(position)]);
}

// Maps a parameter index to its position and kind. A change to either the value or the random
// parameter refreshes the whole slider row.
void TfrmEditor::UpdateParameterControl(int32_t index) {
  const int32_t position = ParameterPosition(index);
  switch (ParameterKindOf(index)) {
  case pkStart:
  case pkStartRandom:
    UpdateRowStart(position);
    break;
  case pkEnd:
  case pkEndRandom:
    UpdateRowEnd(position);
    break;
  case pkVelocityScale:
    UpdateVelocityScale(position);
    break;
  case pkVelocityRandom:
    UpdateVelocityRandom(position);
    break;
  }
}

// Refreshes all end rows first, then all start rows, then the scale dials, then the random dials.
void TfrmEditor::UpdateTimingParameters() {
  for (int32_t p = 0; p < kNotePositionCount; ++p)
    UpdateRowEnd(p);
  for (int32_t p = 0; p < kNotePositionCount; ++p)
    UpdateRowStart(p);
  for (int32_t p = 0; p < kNotePositionCount; ++p)
    UpdateVelocityScale(p);
  for (int32_t p = 0; p < kNotePositionCount; ++p)
    UpdateVelocityRandom(p);
}

// A box is set only when it differs from the setup. Any OnClick this raises finds read() equal to
// the box and writes nothing.
void TfrmEditor::UpdateTimingCheckBoxes() {
  const TNoteSetup& setup = Module().NoteSetup();
  const std::pair<TQvlCheckBox*, bool> boxes[] = {
      {chkRelativeTiming, setup.RelativeTiming},
      {chkSameRandomVelocity, setup.SameRandomVelocity},
      {chkRandomNoteAssignment, setup.RandomNoteAssignment},
  };
  for (const auto& [box, value] : boxes)
    if (box->Checked() != value)
      box->SetChecked(value);
}

void TfrmEditor::sliderNoteStart1GetText(TQvlSlider&, float Value, float Random,
                                         std::string& Text) {
  // Both amounts are rounded first. Value 120 with random 30.4 shows a range from 120 to 150 ms.
  const int32_t value = RoundSingle(Value);
  const int32_t random = RoundSingle(Random);
  Text = IntToSignText(value);
  // A random amount that rounds to 0 or less shows the single value only.
  if (random > 0)
    Text += " ms <=> " + IntToSignText(value + random);
  Text += " ms";
}

void TfrmEditor::PopulateDelayMenu(TQvlSlider& Slider, TQvlPopupMenu& Menu) {
  // The parameter a menu choice sets, so the host records the choice as one edit.
  std::string valueName, randomName;
  // Finds which row and kind this slider belongs to. If the slider is none of them, both names
  // stay empty.
  for (int32_t p = 0; p < kNotePositionCount; ++p)
    for (const TParameterKind kind : {pkStart, pkEnd})
      if ((kind == pkStart ? sliderNoteStart : sliderNoteEnd)[size_t(p)] == &Slider) {
        valueName = ParameterName(p, kind);
        randomName = ParameterName(p, TParameterKind(kind + 1));
      }
  TQvlSlider* slider = &Slider;
  // Fills one menu level. Each item's Tag holds its milliseconds, and a choice writes either the
  // value or the random amount, wrapped in one Begin/End parameter gesture.
  const auto fill = [this, slider](TMenuItem& parent, const std::string& name, bool isRandom) {
    for (int ms = kMenuLongestMs;;
         ms -= ms > kMenuFineStepsFrom ? kMenuCoarseStepMs : kMenuFineStepMs) {
      parent.Add(PadLeftText(IntToSignText(ms), FigureSpace, kMenuCaptionWidth), ms,
                 [this, slider, name, isRandom](TMenuItem& chosen) {
                   BeginParameterGesture(name);
                   if (isRandom)
                     slider->SetRandom(float(chosen.Tag));
                   else
                     slider->SetValue(float(chosen.Tag));
                   EndParameterGesture();
                 });
      // The check comes after Add, so 0 ms is always the last item.
      if (ms <= 0)
        break;
    }
  };
  // Value items sit at the top level; the same list under "Random" sets the random amount.
  fill(Menu.Items(), valueName, false);
  TMenuItem& random = Menu.Items().Add("Random");
  random.IsSubmenu = true;
  fill(random, randomName, true);
}

void TfrmEditor::ParameterChanged(const std::string& ParameterName) {
  const int32_t index = ParameterIndexOf(ParameterName);
  // Names that are not parameters of this page leave the info line untouched.
  if (index < 0)
    return;
  const auto position = size_t(ParameterPosition(index));
  const TQvlSlider& start = *sliderNoteStart[position];
  const TQvlSlider& end = *sliderNoteEnd[position];
  switch (ParameterKindOf(index)) {
  case pkStart:
    ShowInfo("Note Start: " + Ms(RoundSingle(start.Value())));
    break;
  case pkStartRandom:
    ShowInfo("Note Start Random: " + Ms(RoundSingle(start.Random())));
    break;
  case pkEnd:
    ShowInfo("Note End: " + Ms(RoundSingle(end.Value())));
    break;
  case pkEndRandom:
    ShowInfo("Note End Random: " + Ms(RoundSingle(end.Random())));
    break;
  case pkVelocityScale:
    // The scale info reads the dial for the scale but the random parameter's value for the range
    // top, then clips it as shown in VelocityScaleText.
    ShowInfo(VelocityScaleText(RoundSingle(dialVelocityScale[position]->Value()),
                               RoundSingle(TfrmVSTEditorMenu::ParameterValue(
                                   krelto::ParameterName(int32_t(position), pkVelocityRandom)))));
    break;
  case pkVelocityRandom:
    ShowInfo("Velocity Random: " +
             IntToSignText(RoundSingle(dialVelocityScaleRandom[position]->Value())));
    break;
  }
}

// Only octave learning is cancelled here; other learn modes are passed on to the base handler.
bool TfrmEditor::BeforeControlMouseDown(const std::string& ParameterName,
                                        const std::function<void()>& ResetControl,
                                        TShiftState Shift) {
  if (Module().LearnMode() == lmLearnOctave)
    CancelLearn();
  return TfrmVSTEditorMenu::BeforeControlMouseDown(ParameterName, ResetControl, Shift);
}

namespace {
// A slider's random amount has a parameter of its own (the random parameters of the dials are
// their values).
TQvlSlider* RandomAmountOf(const std::string& parameterName, IQvlParameterControl& control) {
  // Only sliders qualify. A dial bound to a random parameter fails the cast and takes the base
  // path with its own value.
  auto* slider = dynamic_cast<TQvlSlider*>(&control);
  return slider && parameterName.find("Random") != std::string::npos ? slider : nullptr;
}
} // namespace

void TfrmEditor::ControlChanged(const std::string& ParameterName, IQvlParameterControl& Control,
                                float Value) {
  // For a slider's random name the value sent is slider->Random(), not Value.
  TQvlSlider* slider = RandomAmountOf(ParameterName, Control);
  if (!slider) {
    TfrmVSTEditorMenu::ControlChanged(ParameterName, Control, Value);
    return;
  }
  // Not held back by Updating: when a refresh moves a slider's value so far that its random
  // amount must shrink, the smaller amount goes to its parameter.
  SendControlValue(ParameterName, slider->Random());
  // Puts the new random amount on the info line.
  this->ParameterChanged(ParameterName);
}

void TfrmEditor::UpdateControl(const std::string& ParameterName, IQvlParameterControl& Control) {
  TQvlSlider* slider = RandomAmountOf(ParameterName, Control);
  if (!slider) {
    TfrmVSTEditorMenu::UpdateControl(ParameterName, Control);
    return;
  }
  // Copies the random parameter into the slider, calling SetRandom only when the value differs.
  const float current = TfrmVSTEditorMenu::ParameterValue(ParameterName);
  if (slider->Random() != current)
    slider->SetRandom(current);
}

} // namespace krelto
