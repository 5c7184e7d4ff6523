/*
 * Keeps the editor's copy of the core's state and turns its commands into encoded link messages
 * sent through ILinkSender. Incoming bytes pass through Receive and ApplyNotice, which update the
 * copies and collect what moved in FChanges and the take-queues; the editor drains these with the
 * Take calls. Setup edits nest through TSetupEdit, and only the outermost one's end diffs FSetup
 * against FSent and sends the changed parts. A setup from the core is assembled between SetupBegin
 * and SetupEnd. It is taken only once the core reports having applied the editor's latest edit
 * sequence, and it is deferred while an edit is open.
 */
#include "link/EditorLinkClient.h"

#include <utility>

namespace krelto {

// FSent starts equal to FSetup, so the first edit is diffed against the starting setup. Every
// parameter starts with no CC mapping.
TEditorLinkClient::TEditorLinkClient(ILinkSender& toCore) : FToCore(toCore), FSent(FSetup) {
  FCC.fill(kNoCC);
  FSoundingNotes.AllowDuplicates = true; // as the core's side keeps them
}

// --- sending

void TEditorLinkClient::Send(const TLinkMessage& message) {
  // AppendLinkMessage appends, so the reused buffer is emptied first. When encoding fails, nothing
  // is sent.
  FScratch.clear();
  if (AppendLinkMessage(message, FScratch))
    FToCore.Send(FScratch);
}

void TEditorLinkClient::Send(TLinkKind kind, std::initializer_list<int32_t> ints) {
  Send(LinkMessage(kind, ints));
}

void TEditorLinkClient::SendText(TLinkKind kind, const std::string& text) {
  TLinkMessage m = LinkMessage(kind);
  m.Texts[0] = text;
  Send(m);
}

void TEditorLinkClient::Connect() {
  Send(TLinkKind::Hello, {kLinkProtocol});
}

void TEditorLinkClient::Disconnect() {
  // Each parameter still held by a gesture gets its EndEdit, which also clears its bit, before the
  // goodbye.
  for (int32_t index = 0; index < kParameterCount; ++index)
    if (FGestures.test(size_t(index)))
      EndEdit(index);
  Send(TLinkKind::Goodbye);
}

void TEditorLinkClient::TakeSetup(TKreltoSetup setup, uint32_t revision) {
  FSetup = std::move(setup);
  // Both copies take the core's setup, so the next diff only finds edits made after this point.
  FSent = FSetup;
  FRevision = revision;
  FChanges.Setup = true;
}

TEditorLinkClient::TSetupEdit::~TSetupEdit() {
  // Only the outermost edit sends, so nested edits reach the core as one.
  if (--FClient.FEditDepth == 0)
    FClient.SendSetupChanges();
}

void TEditorLinkClient::SendSetupChanges() {
  // Everything is worked out before anything is sent: an in-process core answers while it is
  // being sent to.
  const TSetupParts now = EncodeSetupParts(FSetup);
  // Both setups are encoded part by part, and a part counts as changed when its bytes differ.
  const TSetupParts before = EncodeSetupParts(FSent);
  std::vector<size_t> changed;
  for (size_t i = 0; i < kSetupPartCount; ++i)
    if (now[i] != before[i])
      changed.push_back(i);
  // The timing and velocity values an edit changed (a row reset, say) are parameter changes the
  // host must hear of.
  std::vector<std::pair<int32_t, float>> values;
  for (int32_t index = 0; index < kParameterCount; ++index)
    if (ParameterValueOf(FSetup, index) != ParameterValueOf(FSent, index))
      values.emplace_back(index, ParameterValueOf(FSetup, index));
  // The deferred core setup gets this edit's changed parts decoded onto it, then the changed
  // parameter values. The merged setup then replaces both copies.
  if (FDeferred) {
    // The core's own setup came while the editor edited: the core puts the edit's parts over
    // it, and so does the editor's copy.
    auto [setup, revision] = std::move(*FDeferred);
    FDeferred.reset();
    for (size_t i : changed)
      ApplySetupPart(*DecodeLinkMessage(now[i]), setup);
    for (const auto& [index, value] : values)
      SetParameterValueOf(setup, index, value);
    TakeSetup(std::move(setup), revision);
  }
  FSent = FSetup;
  if (!changed.empty()) {
    // The core reports the last sequence it applied in each SetupBegin, and SetupEnd compares it
    // with this counter.
    const int32_t sequence = ++FEditSequence;
    Send(TLinkKind::EditBegin, {sequence});
    // The parts are already encoded, so they go straight to the sender.
    for (size_t i : changed)
      FToCore.Send(now[i]);
    Send(TLinkKind::EditEnd, {sequence});
  }
  for (const auto& [index, value] : values)
    Send(ParameterMessage(TLinkKind::ParameterSet, index, value));
}

// --- parameters

float TEditorLinkClient::ParameterValue(int32_t index) const noexcept {
  return ParameterValueOf(FSetup, index);
}

void TEditorLinkClient::BeginEdit(int32_t index) {
  FGestures.set(size_t(index));
  Send(TLinkKind::ParameterBegin, {index});
}

// Both copies change, so a later setup diff does not report this value again.
void TEditorLinkClient::SetParameter(int32_t index, float plainValue) {
  SetParameterValueOf(FSetup, index, plainValue);
  SetParameterValueOf(FSent, index, plainValue);
  Send(ParameterMessage(TLinkKind::ParameterSet, index, plainValue));
}

void TEditorLinkClient::EndEdit(int32_t index) {
  FGestures.reset(size_t(index));
  Send(TLinkKind::ParameterEnd, {index});
}

void TEditorLinkClient::TouchParameter(int32_t index) {
  Send(TLinkKind::TouchParameter, {index});
}

void TEditorLinkClient::NotifyHostOfChange() {
  Send(TLinkKind::NotifyHostOfChange);
}

// --- CC mapping and learn

void TEditorLinkClient::SetCC(int32_t index, int32_t cc) {
  // The local copy changes at once, so CCOf shows the new mapping before the core's CCMapping
  // notice arrives.
  FCC[size_t(index)] = cc;
  Send(TLinkKind::SetCC, {index, cc});
}

void TEditorLinkClient::RemoveCC(int32_t index) {
  FCC[size_t(index)] = kNoCC;
  Send(TLinkKind::RemoveCC, {index});
}

void TEditorLinkClient::SetLearnMode(TLearnMode mode) {
  if (mode == lmNone && FLearnMode == lmNone)
    return; // every click ends a learn; most find none running
  FLearnMode = mode;
  // Any change of mode drops a captured learn parameter.
  FLearnParameter = -1;
  if (mode == lmNone)
    Send(TLinkKind::LearnCancel);
  else
    Send(TLinkKind::LearnStart, {mode});
}

void TEditorLinkClient::CaptureLearnParameter(int32_t index) {
  FLearnParameter = index;
  Send(TLinkKind::LearnParameter, {index});
}

// --- previews

bool TEditorLinkClient::PreviewTriggerOn(int32_t note) {
  // A note outside 0..kMaxMidiNote is refused and nothing is sent.
  if (note < 0 || note > kMaxMidiNote)
    return false;
  Send(TLinkKind::PreviewTriggerOn, {note});
  return true;
}

void TEditorLinkClient::PreviewTriggerOff(int32_t note) {
  if (note >= 0 && note <= kMaxMidiNote)
    Send(TLinkKind::PreviewTriggerOff, {note});
}

bool TEditorLinkClient::PlayNoteOn(int32_t note, int32_t velocity) {
  // A velocity of 0 is refused, along with any note or velocity out of range.
  if (note < 0 || note > kMaxMidiNote || velocity < 1 || velocity > kMaxMidiNote)
    return false;
  Send(TLinkKind::PlayNoteOn, {note, velocity});
  return true;
}

void TEditorLinkClient::PlayNoteOff(int32_t note) {
  if (note >= 0 && note <= kMaxMidiNote)
    Send(TLinkKind::PlayNoteOff, {note});
}

// --- presets, chunks and settings

void TEditorLinkClient::SetPresetName(const std::string& name) {
  FPresetName = name;
  SendText(TLinkKind::SetPresetName, name);
}

void TEditorLinkClient::LoadPresetFile(const std::string& path) {
  SendText(TLinkKind::LoadPresetFile, path);
}

void TEditorLinkClient::SavePresetFile(const std::string& name) {
  FPresetName = name;
  SendText(TLinkKind::SavePresetFile, name);
}

void TEditorLinkClient::LoadInitPreset() {
  Send(TLinkKind::LoadInitPreset);
}

// Bytes only views the caller's data; Send encodes it into FScratch before returning.
void TEditorLinkClient::LoadChunk(std::span<const uint8_t> bytes) {
  TLinkMessage m = LinkMessage(TLinkKind::LoadChunk);
  m.Bytes = bytes;
  Send(m);
}

void TEditorLinkClient::RequestChunk() {
  Send(TLinkKind::RequestChunk);
}

void TEditorLinkClient::SetStyle(int32_t style) {
  FStyle = style;
  Send(TLinkKind::SetStyle, {style});
}

void TEditorLinkClient::SetLowestOctave(int32_t octave) {
  FLowestOctave = octave;
  Send(TLinkKind::SetLowestOctave, {octave});
}

// --- receiving

bool TEditorLinkClient::Receive(std::span<const uint8_t> bytes) {
  // Undecodable bytes leave every copy and queue untouched.
  const std::optional<TLinkMessage> message = DecodeLinkMessage(bytes);
  if (!message)
    return false;
  ApplyNotice(*message);
  return true;
}

void TEditorLinkClient::ApplyNotice(const TLinkMessage& m) {
  // Setup parts only count between SetupBegin and SetupEnd; outside them they are dropped.
  if (IsSetupPart(m.Kind)) {
    if (FIncoming)
      ApplySetupPart(m, *FIncoming);
    return;
  }
  switch (m.Kind) {
  case TLinkKind::Facts:
    for (size_t i = 0; i < FFacts.size(); ++i)
      FFacts[i] = std::string(m.Texts[i]);
    FChanges.Facts = true;
    break;
  case TLinkKind::ParameterValue: {
    const int32_t index = m.Int(0);
    // The user's own drag wins over what the core knew a moment ago.
    if (FGestures.test(size_t(index)) || ParameterValueOf(FSetup, index) == m.Value)
      break;
    SetParameterValueOf(FSetup, index, m.Value);
    // FSent follows as well, because the core already holds this value.
    SetParameterValueOf(FSent, index, m.Value);
    FChanges.Parameters.set(size_t(index));
    break;
  }
  case TLinkKind::SetupBegin:
    // Parts are applied over a copy of the current setup, so parts the core does not send keep the
    // editor's values.
    FIncoming = FSetup;
    FIncomingRevision = static_cast<uint32_t>(m.Int(0));
    FIncomingApplied = m.Int(1);
    break;
  case TLinkKind::SetupEnd:
    // An end without a begin, or one whose revision differs, drops the half-built setup.
    if (!FIncoming || static_cast<uint32_t>(m.Int(0)) != FIncomingRevision) {
      FIncoming.reset(); // parts of two setups: wait for a whole one
      break;
    }
    FAppliedSequence = FIncomingApplied;
    // Sent before the core saw the editor's latest edit: a newer one follows.
    if (FAppliedSequence >= FEditSequence) {
      if (FEditDepth == 0)
        TakeSetup(std::move(*FIncoming), FIncomingRevision);
      else // arrived inside an edit of the editor's: taken when it ends, under its changes
        FDeferred.emplace(std::move(*FIncoming), FIncomingRevision);
    }
    FIncoming.reset();
    break;
  case TLinkKind::CCMapping:
    // The notice carries the whole mapping as (parameter index, controller) pairs, so every
    // unlisted parameter is unmapped.
    FCC.fill(kNoCC);
    for (size_t i = 0; i < m.PairCount(); ++i)
      FCC[size_t(m.PairFirst(i))] = m.PairSecond(i);
    FChanges.CCMapping = true;
    break;
  case TLinkKind::LearnState:
    FLearnMode = static_cast<TLearnMode>(m.Int(0));
    FLearnParameter = m.Int(1);
    FChanges.Learn = true;
    break;
  case TLinkKind::NoteAdded:
    // The core's four note fields go to the list as they come; duplicates are kept.
    FSoundingNotes.AddNote(m.Int(0), m.Int(1), m.Int(2), m.Int(3));
    FChanges.Notes = true;
    break;
  case TLinkKind::NoteRemoved:
    FSoundingNotes.RemoveByInputNote(m.Int(0));
    FChanges.Notes = true;
    break;
  case TLinkKind::NotesCleared:
    FSoundingNotes.Clear();
    FChanges.Notes = true;
    break;
  case TLinkKind::KeyPressed:
  case TLinkKind::KeyReleased:
    // Presses and releases queue in arrival order, with true for a press.
    FKeys.emplace_back(m.Int(0), m.Kind == TLinkKind::KeyPressed);
    FChanges.Keys = true;
    break;
  case TLinkKind::LearnedOctave:
    // Only the latest learned octave is kept until it is taken.
    FLearnedOctave = m.Int(0);
    break;
  case TLinkKind::Info:
    FInfo = std::string(m.Texts[0]);
    break;
  case TLinkKind::Message:
    // The buttons arrive as a bit set in the message's second integer.
    FMessages.push_back({static_cast<TMessageKind>(m.Int(0)),
                         TMessageButtons::FromBits(static_cast<uint16_t>(m.Int(1))),
                         std::string(m.Texts[0]), std::string(m.Texts[1])});
    break;
  case TLinkKind::PresetName:
    FPresetName = std::string(m.Texts[0]);
    FChanges.PresetName = true;
    break;
  case TLinkKind::Settings:
    FStyle = m.Int(0);
    FLowestOctave = m.Int(1);
    FChanges.Settings = true;
    break;
  case TLinkKind::Chunk:
    // The bytes are copied, replacing any chunk not yet taken.
    FChunk.emplace(m.Bytes.begin(), m.Bytes.end());
    break;
  default:
    break; // a command: not the editor's to take
  }
}

TLinkChanges TEditorLinkClient::TakeChanges() {
  // Returns what collected and resets it, so each change is reported once.
  return std::exchange(FChanges, {});
}

void TEditorLinkClient::ReportFailure(std::string_view action, std::string_view caption,
                                      std::string_view error) {
  FMessages.push_back({TMessageKind::Warning,
                       {TMessageButton::OK},
                       std::string(caption),
                       FailureText(action, error)});
}

std::vector<TLinkUserMessage> TEditorLinkClient::TakeMessages() {
  return std::exchange(FMessages, {});
}

std::optional<std::string> TEditorLinkClient::TakeInfo() {
  return std::exchange(FInfo, std::nullopt);
}

std::optional<std::vector<uint8_t>> TEditorLinkClient::TakeChunk() {
  return std::exchange(FChunk, std::nullopt);
}

std::vector<std::pair<int32_t, bool>> TEditorLinkClient::TakeKeys() {
  return std::exchange(FKeys, {});
}

int32_t TEditorLinkClient::TakeLearnedOctave() {
  // Resets to -1, the value meaning that no octave was learned since the last call.
  return std::exchange(FLearnedOctave, -1);
}

} // namespace krelto
