// The right-hand column of the chord setup page: the trigger octave range (from, to), the octave
// transposition of the chords and of the notes below and above the range, and Follow Trigger
// Notes. The range is written when the mouse comes up, so a drag never leaves the engine a range
// it passed through, and never inverted; transpositions take effect at once. "Learn" in a range
// input's menu takes the octave of the next key played on the MIDI input.
#include "editor/Editor.h"

#include "Units/QvlCommon.h"
#include "controls/QvlCheckBox.h"
#include "controls/QvlGuiPanel.h"
#include "controls/QvlHorzLine.h"
#include "controls/QvlNumericInput.h"
#include "link/EditorLinkClient.h"
#include "model/QvlMidi.h"
#include "ui/Label.h"

namespace krelto {

namespace {

constexpr int kColumnLeft = 683;
constexpr int kInputLeft = 819;
constexpr int kToInputLeft = 870;
constexpr int kDashLeft = 859;
constexpr int kInputWidth = 36;
constexpr int kInputHeight = 24;
constexpr int kInputFontPx = 12;
constexpr int kLabelFontPx = 13;
constexpr int kDashFontPx = 15;
constexpr int kRangeTop = 0;
constexpr int kRangeLabelTop = 2;
constexpr int kTransposeTop = 32;
constexpr int kTransposeLabelTop = 34;
constexpr int kLineTop = 70;
constexpr int kLineWidth = 223;
constexpr int kLineHeight = 10;
constexpr int kBelowTop = 85;
constexpr int kAboveTop = 115;
constexpr int kAboveLabelTop = 117;
constexpr int kFollowTop = 149;
constexpr int kFollowLabelLeft = 701;
constexpr int kFollowLabelTop = 154;
constexpr int kCheckBoxWidth = 20;
constexpr int kCheckBoxHeight = 28;
// Below every value of the menu, so the menu's check mark never lands on "Learn".
constexpr intptr_t kLearnItemTag = -1;

TQvlNumericInput& AddInput(TControl& parent, int left, int top, int minValue, int maxValue) {
  TQvlNumericInput& input = parent.Add<TQvlNumericInput>();
  input.SetBounds(left, top, kInputWidth, kInputHeight);
  input.SetFont(MakeFont("Segoe UI", kInputFontPx, true, kSysWindowText));
  input.Center = true;
  input.HighlightColor = kBlack;
  input.SetMinValue(minValue);
  input.SetMaxValue(maxValue);
  return input;
}

// The octave of a range input as users number octaves (Lowest Octave setting).
int32_t ShownOctave(float value) {
  return RoundSingle(value) + GetMidiLowestOctave();
}

} // namespace

void TfrmEditor::CreateOctaveColumn() {
  TQvlGuiPanel& page = *panChordSetup;
  lblOctaveRange = &AddPageLabel(page, "Octave Range", kColumnLeft, kRangeLabelTop, kLabelFontPx);
  inputOctaveRangeFrom = &AddInput(page, kInputLeft, kRangeTop, 0, kMaxRawOctave);
  lblOctaveRangeDash = &AddPageLabel(page, "-", kDashLeft, kRangeLabelTop, kDashFontPx);
  inputOctaveRangeTo = &AddInput(page, kToInputLeft, kRangeTop, 0, kMaxRawOctave);
  lblTransposeOctave =
      &AddPageLabel(page, "Transpose Octave", kColumnLeft, kTransposeLabelTop, kLabelFontPx);
  inputTransposeOctave =
      &AddInput(page, kInputLeft, kTransposeTop, -kMaxTransposeOctaves, kMaxTransposeOctaves);
  HorzLine = &page.Add<TQvlHorzLine>();
  HorzLine->SetBounds(kColumnLeft, kLineTop, kLineWidth, kLineHeight);
  HorzLine->Loaded();
  lblTransposeOctaveBelow =
      &AddPageLabel(page, "Transpose Oct Below", kColumnLeft, kBelowTop, kLabelFontPx);
  inputTransposeOctaveBelow =
      &AddInput(page, kInputLeft, kBelowTop, -kMaxTransposeOctaves, kMaxTransposeOctaves);
  lblTransposeOctaveAbove =
      &AddPageLabel(page, "Transpose Oct Above", kColumnLeft, kAboveLabelTop, kLabelFontPx);
  inputTransposeOctaveAbove =
      &AddInput(page, kInputLeft, kAboveTop, -kMaxTransposeOctaves, kMaxTransposeOctaves);

  struct TInput {
    TQvlNumericInput* Input;
    const char* Name;
    const char* InfoPrefix;
    int32_t ResetValue;
    int32_t TKreltoSetup::*Field; // the transpositions; the range has its apply operations
  };
  const TInput inputs[] = {
      {inputOctaveRangeFrom, "inputOctaveRangeFrom", "Octave Range From: ", kDefaultOctaveRangeFrom,
       nullptr},
      {inputOctaveRangeTo, "inputOctaveRangeTo", "Octave Range To: ", kDefaultOctaveRangeTo,
       nullptr},
      {inputTransposeOctave, "inputTransposeOctave", "Transpose Octave: ", 0,
       &TKreltoSetup::TransposeOctave},
      {inputTransposeOctaveBelow, "inputTransposeOctaveBelow", "Transpose Octave Below: ", 0,
       &TKreltoSetup::TransposeOctaveBelow},
      {inputTransposeOctaveAbove, "inputTransposeOctaveAbove", "Transpose Octave Above: ", 0,
       &TKreltoSetup::TransposeOctaveAbove},
  };
  for (const TInput& in : inputs) {
    TQvlNumericInput* input = in.Input;
    input->Name = in.Name;
    const bool range = in.Field == nullptr;
    const std::string prefix = in.InfoPrefix;
    const auto info = [this, input, prefix, range] {
      ShowInfo(prefix +
               IntToSignText(range ? ShownOctave(input->Value()) : input->ValueAsInteger()));
    };
    const int32_t resetValue = in.ResetValue;
    // The press goes on in every case: after a reset the input still takes the drag.
    input->OnBeforeMouseDown = [this, input, resetValue, info](TControl&, TMouseButton,
                                                               TShiftState shift, int, int, bool&) {
      CancelLearn();
      if (!shift.Has(TShiftKey::Left))
        return;
      if (shift.Ctrl())
        input->SetValue(float(resetValue));
      info();
    };
    if (range) {
      input->OnGetText = [](TQvlNumericInput&, float value, std::string& text) {
        text = IntToSignText(ShownOctave(value));
      };
      input->OnMouseDown = [this](TControl&, const TMouseEvent&) { OctaveInputDragging = true; };
      input->OnMouseUp = [this, input](TControl&, const TMouseEvent&) {
        if (OctaveInputDragging)
          input == inputOctaveRangeFrom ? ApplyOctaveRangeFrom() : ApplyOctaveRangeTo();
        OctaveInputDragging = false;
      };
      input->OnChange = [this, info](TQvlNumericInput& changed) {
        if (Updating)
          return;
        info();
        if (!OctaveInputDragging)
          &changed == inputOctaveRangeFrom ? ApplyOctaveRangeFrom() : ApplyOctaveRangeTo();
      };
      input->OnPopulatePopupMenu = [this](TQvlNumericInput& sender, TQvlPopupMenu& menu) {
        AddLearnItem(menu, sender);
      };
    } else {
      input->OnGetText = [](TQvlNumericInput&, float value, std::string& text) {
        text = IntToSignText(RoundSingle(value), true);
      };
      const auto field = in.Field;
      input->OnChange = [this, field, info](TQvlNumericInput& changed) {
        if (Updating)
          return;
        info();
        const int32_t value = changed.ValueAsInteger();
        {
          auto edit = Module().EditSetup();
          if (edit.Setup().*field == value)
            return;
          edit.Setup().*field = value;
        }
        Module().NotifyHostOfChange();
      };
    }
    input->Loaded();
  }

  chkFollowTriggerNotes = &page.Add<TQvlCheckBox>();
  chkFollowTriggerNotes->SetBounds(kColumnLeft, kFollowTop, kCheckBoxWidth, kCheckBoxHeight);
  chkFollowTriggerNotes->SetFont(MakeFont("Segoe UI", kLabelFontPx, true));
  chkFollowTriggerNotes->SetChecked(true, false);
  lblFollowTriggerNotes =
      &AddPageLabel(page, "Follow Trigger Notes", kFollowLabelLeft, kFollowLabelTop, kLabelFontPx);
  WireSetupCheckBox(
      *chkFollowTriggerNotes, true,
      "Follow Trigger Notes: ", [this] { return Module().EditSetup().Setup().FollowTriggerNotes; },
      [this](bool value) { Module().EditSetup().Setup().FollowTriggerNotes = value; });
}

namespace {
// Copies a range input into its setup field, stopping it at the other input's value when it was
// moved past it. Returns whether the setup changed. Setting the input applies it again (when no
// mouse is held), and that inner call writes the field first.
bool ApplyOctaveRange(TEditorLinkClient& module, TQvlNumericInput& moved, const TQvlNumericInput& other,
                      int32_t TKreltoSetup::*field, bool isFrom) {
  if (module.EditSetup().Setup().*field == moved.ValueAsInteger())
    return false;
  if (isFrom ? other.Value() < moved.Value() : moved.Value() < other.Value())
    moved.SetValue(other.Value());
  auto edit = module.EditSetup();
  if (edit.Setup().*field == moved.ValueAsInteger())
    return false;
  edit.Setup().*field = moved.ValueAsInteger();
  return true;
}
} // namespace

void TfrmEditor::ApplyOctaveRangeFrom() {
  if (ApplyOctaveRange(Module(), *inputOctaveRangeFrom, *inputOctaveRangeTo,
                       &TKreltoSetup::OctaveRangeFrom, true))
    Module().NotifyHostOfChange();
}

void TfrmEditor::ApplyOctaveRangeTo() {
  if (ApplyOctaveRange(Module(), *inputOctaveRangeTo, *inputOctaveRangeFrom,
                       &TKreltoSetup::OctaveRangeTo, false))
    Module().NotifyHostOfChange();
}

void TfrmEditor::UpdateOctaveColumn() {
  int32_t values[5];
  bool follow;
  {
    auto edit = Module().EditSetup();
    const TKreltoSetup& s = edit.Setup();
    values[0] = s.OctaveRangeFrom;
    values[1] = s.OctaveRangeTo;
    values[2] = s.TransposeOctave;
    values[3] = s.TransposeOctaveBelow;
    values[4] = s.TransposeOctaveAbove;
    follow = s.FollowTriggerNotes;
  }
  TQvlNumericInput* inputs[] = {inputOctaveRangeFrom, inputOctaveRangeTo, inputTransposeOctave,
                                inputTransposeOctaveBelow, inputTransposeOctaveAbove};
  for (size_t i = 0; i < std::size(inputs); ++i) {
    // A range being dragged reaches the setup only at the release: until then the setup is
    // behind the input, and the drag must not be undone. A drag leaves an input between whole
    // numbers, so an input agrees with its field when its integer value does.
    if (OctaveInputDragging && i < 2)
      continue;
    if (inputs[i]->ValueAsInteger() != values[i])
      inputs[i]->SetValue(float(values[i]));
  }
  if (chkFollowTriggerNotes->Checked() != follow)
    chkFollowTriggerNotes->SetChecked(follow);
}

void TfrmEditor::AddLearnItem(TQvlPopupMenu& Menu, TQvlNumericInput& Input) {
  Menu.Items().AddSeparator().Tag = kLearnItemTag;
  TQvlNumericInput* input = &Input;
  Menu.Items().Add("Learn", kLearnItemTag, [this, input](TMenuItem&) { LearnOctaveClick(*input); });
}

void TfrmEditor::LearnOctaveClick(TQvlNumericInput& input) {
  Module().SetLearnMode(lmLearnOctave);
  LearnInput = &input;
  input.SetHighlight(true);
  ShowInfo("Learn Octave: Press key on MIDI keyboard");
}

void TfrmEditor::CancelLearn() {
  if (LearnInput) {
    LearnInput->SetHighlight(false);
    LearnInput = nullptr;
  }
  TfrmVSTEditorMenu::CancelLearn();
}

void TfrmEditor::LowestOctaveChanged() {
  TfrmVSTEditorMenu::LowestOctaveChanged();
  // The stored octaves stay; their texts and menu captions follow the new numbering.
  for (TQvlNumericInput* input : {inputOctaveRangeFrom, inputOctaveRangeTo}) {
    input->BuildPopupMenu();
    input->Invalidate();
  }
}

} // namespace krelto
