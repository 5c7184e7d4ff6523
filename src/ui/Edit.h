#pragma once
// A single-line edit: caret, selection (keyboard and mouse), maximum length counted in UTF-16
// code units, cut/copy/paste through the form's clipboard, Ctrl+A. Positions are UTF-16 code
// units from 0.
//
// Thread rules: editor thread only.
#include "ui/Control.h"

namespace krelto {

class TEdit : public TControl {
 public:
  TEdit();
  std::string Text() const;
  const std::u16string& Text16() const { return FText; }
  // Replaces the text (cut to MaxLength), puts the caret at the end; fires OnChange when changed.
  void SetText(const std::string& text);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int maxLength); // 0: no limit; existing text is not cut
  bool ReadOnly = false;
  bool AutoSelect = true; // select all when the focus arrives other than by a press on the edit
  THorzAlign Alignment = THorzAlign::Left;
  std::function<void(TControl&)> OnChange;

  int CaretPos() const { return FCaret; }
  void SetCaretPos(int pos); // collapses the selection
  int SelStart() const { return std::min(FAnchor, FCaret); }
  int SelLength() const { return std::abs(FCaret - FAnchor); }
  void SetSelection(int start, int length); // caret at the end of the selection
  std::string SelText() const;
  void SelectAll();
  // Replaces the selection by text, cut to what MaxLength still allows.
  void InsertText(const std::string& text);
  void DeleteSelection();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();

  void Paint(TCanvas& canvas) override;
  void MouseDown(const TMouseEvent& e) override;
  void MouseMove(const TMouseEvent& e) override;
  void MouseUp(const TMouseEvent& e) override;
  void DblClick() override;
  bool KeyDown(const TKeyEvent& e) override;
  bool KeyChar(const std::string& text) override;
  void FocusChanged(bool focused) override;

  static constexpr int kTextIndent = 4;

 protected:
  // Text arriving from the clipboard; the first line is inserted like typing would.
  virtual void PasteText(const std::string& text);
  void Changed();
  int PosAt(int x) const; // text position nearest to a client x
  int XOf(int pos) const; // client x of a text position

 private:
  void MoveCaret(int pos, bool extend);
  int NextPos(int pos) const;
  int PrevPos(int pos) const;
  std::u16string FText;
  int FMaxLength = 0;
  int FCaret = 0;
  int FAnchor = 0;
  int FScroll = 0; // pixels the text is shifted left to keep the caret visible
  bool FSelecting = false;
};

} // namespace krelto
