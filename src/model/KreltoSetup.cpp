/*
 * Implements the setup model: mapping notes through the trigger roots, resetting timing and
 * velocity values, placing chord notes on positions, and the default trigger layout.
 * MapNoteThroughRoots keeps the note's octave, swaps its pitch class for its trigger's root and
 * adds the lift from OctaveOffsetOfRoots. TKreltoSetup::MapNote and OctaveOffset build a fresh
 * TRootNotes copy from the triggers on each call and pass it to these functions.
 */
#include "model/KreltoSetup.h"

#include "Units/QvlCommon.h"

#include <algorithm>
#include <stdexcept>

namespace krelto {

namespace {
// Indexed by pitch class from C; Reset(true) gives the triggers at true entries (0, 2, 4, 5, 7, 9,
// 11) their own index as root.
constexpr std::array<bool, kTriggerCount> kIsWhiteKey = {true,  false, true,  false, true,  true,
                                                         false, true,  false, true,  false, true};
} // namespace

int32_t OctaveOffsetOfRoots(const TRootNotes& roots, int32_t triggerNote) noexcept {
  if (triggerNote < 0)
    return kUnassignedRoot;
  const int32_t trigger = NoteInOctave(triggerNote);
  const int32_t root = roots[static_cast<size_t>(trigger)];
  if (root == kUnassignedRoot)
    return kUnassignedRoot;
  // Only the lowest assigned trigger below decides, not every trigger below.
  for (int32_t j = 0; j < trigger; ++j) {
    const int32_t below = roots[static_cast<size_t>(j)];
    // The scan stops at the first assigned trigger below. Example: roots[0] = 5 and trigger 2 has
    // root 1, so 5 > 1 gives 12; trigger 0 itself never enters the loop and gives 0.
    if (below > root)
      return kNotesPerOctave;
    if (below != kUnassignedRoot)
      return 0;
  }
  return 0;
}

int32_t MapNoteThroughRoots(const TRootNotes& roots, bool followTriggerNotes,
                            int32_t note) noexcept {
  if (!followTriggerNotes)
    return note;
  if (note < 0)
    return kNoOutputNote;
  const int32_t root = roots[static_cast<size_t>(NoteInOctave(note))];
  if (root == kUnassignedRoot)
    return kNoOutputNote;
  // Example: note 62 (octave 5, trigger 2) with roots[2] = 1 and roots[0] = 5 gives 60 + 1 + 12 =
  // 73; with roots[2] = 2 and roots[0] = 0 it stays 62.
  return kNotesPerOctave * (note / kNotesPerOctave) + root + OctaveOffsetOfRoots(roots, note);
}

void TNoteSetupItem::Reset() noexcept {
  EndDelay = 0;
  EndRandom = 0;
  StartDelay = 0;
  StartRandom = 0;
  VelocityScale = 0;
  VelocityRandom = 0;
}

bool TNoteSetupItem::IsActive() const noexcept {
  // The fields are compared as their rounded whole numbers, so a value of 0.5 reads as 0 and
  // counts as inactive. VelocityScale uses != because it may be negative.
  return StartDelay > 0 || StartRandom > 0 || EndDelay > 0 || EndRandom > 0 || VelocityScale != 0 ||
         VelocityRandom > 0;
}

void TNoteSetup::Reset() noexcept {
  for (TNoteSetupItem& item : FItems)
    item.Reset();
  RandomNoteAssignment = false;
  RelativeTiming = false;
  SameRandomVelocity = false;
}

void TChordNote::SetNotePosition(int32_t value) noexcept {
  // Out-of-range positions go to the nearest end: 7 becomes 4, -1 becomes 0.
  FNotePosition = ClampInt(value, kMinNotePosition, kMaxNotePosition);
}

int32_t TChordNotes::IndexOfNote(int32_t note) const noexcept {
  const auto it = std::find_if(FItems.begin(), FItems.end(),
                               [note](const TChordNote& n) { return n.Note == note; });
  return it == FItems.end() ? kNoIndex : static_cast<int32_t>(it - FItems.begin());
}

int32_t TChordNotes::IndexOfPosition(int32_t position) const noexcept {
  const auto it = std::find_if(FItems.begin(), FItems.end(), [position](const TChordNote& n) {
    return n.NotePosition() == position;
  });
  return it == FItems.end() ? kNoIndex : static_cast<int32_t>(it - FItems.begin());
}

int32_t TChordNotes::FirstFreePosition() const noexcept {
  // Only positions 0..3 are searched; the fallback 4 is returned even when taken, so several notes
  // can share position 4.
  for (int32_t position = kMinNotePosition; position < kLastAutoPosition; ++position)
    if (IndexOfPosition(position) == kNoIndex)
      return position;
  return kLastAutoPosition;
}

TChordNote& TChordNotes::AddNote(int32_t note, bool autoPosition) {
  const int32_t index = IndexOfNote(note);
  if (index != kNoIndex)
    return FItems[static_cast<size_t>(index)];
  // Without autoPosition every new note lands on position 0, even if other notes already use it.
  return Append(note, autoPosition ? FirstFreePosition() : kMinNotePosition);
}

TChordNote& TChordNotes::Append(int32_t note, int32_t position) {
  // The constructor clamps the position, so stored chords with bad positions still index the five
  // NoteSetup items.
  return FItems.emplace_back(note, position);
}

bool TChordNotes::RemoveNote(int32_t note) {
  const int32_t index = IndexOfNote(note);
  if (index == kNoIndex)
    return false;
  // Delete cannot throw here, because the index came from IndexOfNote.
  Delete(index);
  return true;
}

void TChordNotes::Delete(int32_t index) {
  if (index < 0 || index >= Count())
    throw std::out_of_range("chord note index out of range");
  FItems.erase(FItems.begin() + index);
}

void TTriggerItem::SetChordID(std::string_view text) {
  // Trimming comes before the cut, so leading blanks do not use up the six units.
  FChordID = Utf16Left(TrimText(text), kMaxChordIDLength);
}

void TTriggerItem::Clear() noexcept {
  FChordID.clear();
  ChordNotes.Clear();
  RootNote = kUnassignedRoot;
}

void TTriggers::Reset(bool withDefaults) noexcept {
  SelectedIndex = 0;
  // Every trigger is cleared first, so without defaults all twelve end up unassigned, with no
  // chord and no ID.
  for (int32_t i = 0; i < kTriggerCount; ++i) {
    TTriggerItem& item = FItems[static_cast<size_t>(i)];
    item.Clear();
    if (withDefaults && kIsWhiteKey[static_cast<size_t>(i)])
      item.RootNote = i;
  }
}

TRootNotes TTriggers::RootNotes() const noexcept {
  // Every element is overwritten below; the value-initialization only avoids reading indeterminate
  // values.
  TRootNotes roots{};
  for (size_t i = 0; i < roots.size(); ++i)
    roots[i] = FItems[i].RootNote;
  return roots;
}

void TKreltoSetup::Reset() noexcept {
  ShowTimingVelocity = false;
  EasyMode = true;
  FollowTriggerNotes = true;
  NoteSetup.Reset();
  OctaveRangeFrom = kDefaultOctaveRangeFrom;
  OctaveRangeTo = kDefaultOctaveRangeTo;
  ScaleTemplateName.clear();
  ScaleTemplateIndex = kNoScaleTemplate;
  Tonic = 0;
  TransposeOctave = 0;
  TransposeOctaveAbove = 0;
  TransposeOctaveBelow = 0;
  // Triggers are reset with defaults, so a new TKreltoSetup (the constructor calls Reset) starts
  // with the white-key layout.
  Triggers.Reset(true);
}

int32_t TKreltoSetup::MapNote(int32_t note) const noexcept {
  // The roots are copied on every call, so each mapping sees a consistent root set even if the
  // triggers change later.
  return MapNoteThroughRoots(Triggers.RootNotes(), FollowTriggerNotes, note);
}

int32_t TKreltoSetup::OctaveOffset(int32_t triggerNote) const noexcept {
  return OctaveOffsetOfRoots(Triggers.RootNotes(), triggerNote);
}

} // namespace krelto
