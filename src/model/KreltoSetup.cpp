#include "model/KreltoSetup.h"

#include "Units/QvlCommon.h"

#include <algorithm>
#include <stdexcept>

namespace krelto {

namespace {
constexpr std::array<bool, kTriggerCount> kIsWhiteKey = {true,  false, true,  false, true,  true,
                                                         false, true,  false, true,  false, true};
} // namespace

int32_t OctaveOffsetOfRoots(const TRootNotes& Roots, int32_t TriggerNote) noexcept {
  if (TriggerNote < 0)
    return kUnassignedRoot;
  const int32_t trigger = NoteInOctave(TriggerNote);
  const int32_t root = Roots[static_cast<size_t>(trigger)];
  if (root == kUnassignedRoot)
    return kUnassignedRoot;
  // Only the lowest assigned trigger below decides, not every trigger below.
  for (int32_t j = 0; j < trigger; ++j) {
    const int32_t below = Roots[static_cast<size_t>(j)];
    if (below > root)
      return kNotesPerOctave;
    if (below != kUnassignedRoot)
      return 0;
  }
  return 0;
}

int32_t MapNoteThroughRoots(const TRootNotes& Roots, bool FollowTriggerNotes,
                            int32_t Note) noexcept {
  if (!FollowTriggerNotes)
    return Note;
  if (Note < 0)
    return kNoOutputNote;
  const int32_t root = Roots[static_cast<size_t>(NoteInOctave(Note))];
  if (root == kUnassignedRoot)
    return kNoOutputNote;
  return kNotesPerOctave * (Note / kNotesPerOctave) + root + OctaveOffsetOfRoots(Roots, Note);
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

void TChordNote::SetNotePosition(int32_t Value) noexcept {
  FNotePosition = ClampInt(Value, kMinNotePosition, kMaxNotePosition);
}

int32_t TChordNotes::IndexOfNote(int32_t Note) const noexcept {
  const auto it = std::find_if(FItems.begin(), FItems.end(),
                               [Note](const TChordNote& n) { return n.Note == Note; });
  return it == FItems.end() ? kNoIndex : static_cast<int32_t>(it - FItems.begin());
}

int32_t TChordNotes::IndexOfPosition(int32_t Position) const noexcept {
  const auto it = std::find_if(FItems.begin(), FItems.end(), [Position](const TChordNote& n) {
    return n.NotePosition() == Position;
  });
  return it == FItems.end() ? kNoIndex : static_cast<int32_t>(it - FItems.begin());
}

int32_t TChordNotes::FirstFreePosition() const noexcept {
  for (int32_t position = kMinNotePosition; position < kLastAutoPosition; ++position)
    if (IndexOfPosition(position) == kNoIndex)
      return position;
  return kLastAutoPosition;
}

TChordNote& TChordNotes::AddNote(int32_t Note, bool AutoPosition) {
  const int32_t index = IndexOfNote(Note);
  if (index != kNoIndex)
    return FItems[static_cast<size_t>(index)];
  return Append(Note, AutoPosition ? FirstFreePosition() : kMinNotePosition);
}

TChordNote& TChordNotes::Append(int32_t Note, int32_t Position) {
  return FItems.emplace_back(Note, Position);
}

bool TChordNotes::RemoveNote(int32_t Note) {
  const int32_t index = IndexOfNote(Note);
  if (index == kNoIndex)
    return false;
  Delete(index);
  return true;
}

void TChordNotes::Delete(int32_t Index) {
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("chord note index out of range");
  FItems.erase(FItems.begin() + Index);
}

void TTriggerItem::SetChordID(std::string_view Text) {
  FChordID = Utf16Left(TrimText(Text), kMaxChordIDLength);
}

void TTriggerItem::Clear() noexcept {
  FChordID.clear();
  ChordNotes.Clear();
  RootNote = kUnassignedRoot;
}

void TTriggers::Reset(bool WithDefaults) noexcept {
  SelectedIndex = 0;
  for (int32_t i = 0; i < kTriggerCount; ++i) {
    TTriggerItem& item = FItems[static_cast<size_t>(i)];
    item.Clear();
    if (WithDefaults && kIsWhiteKey[static_cast<size_t>(i)])
      item.RootNote = i;
  }
}

TRootNotes TTriggers::RootNotes() const noexcept {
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
  Triggers.Reset(true);
}

int32_t TKreltoSetup::MapNote(int32_t Note) const noexcept {
  return MapNoteThroughRoots(Triggers.RootNotes(), FollowTriggerNotes, Note);
}

int32_t TKreltoSetup::OctaveOffset(int32_t TriggerNote) const noexcept {
  return OctaveOffsetOfRoots(Triggers.RootNotes(), TriggerNote);
}

} // namespace krelto
