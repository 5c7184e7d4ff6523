/*
 * Serves an editor over a byte link: it encodes the core's state into link messages and applies
 * the editor's commands to the core. A Hello connects: the server registers with the core,
 * installs a message sink and sends everything. Each Idle then runs the core's editor idle and
 * sends only what differs from copies kept of the last sent parameters, setup parts, mapping,
 * learn state, preset name and sounding notes. Setup parts received between EditBegin and EditEnd
 * are buffered and applied in one setup edit, and the next setup send carries that edit's sequence
 * back.
 */
#include "core/CoreLinkServer.h"

#include "core/KreltoCore.h"

#include <bit>
#include <cstring>

namespace krelto {

namespace {

// Bit patterns are compared, so a NaN equals itself and is not resent at each idle, while 0 and -0
// differ.
bool SameValue(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

} // namespace

TCoreLinkServer::TCoreLinkServer(TKreltoCore& core, ILinkSender& toEditor)
    : FCore(core), FToEditor(toEditor) {
  FNotes.AllowDuplicates = true; // two triggers sounding one note are two entries
}

TCoreLinkServer::~TCoreLinkServer() {
  Disconnect();
}

// --- sending

void TCoreLinkServer::Send(const TLinkMessage& message) {
  // One buffer reused for every message; clear keeps its capacity. A message AppendLinkMessage
  // refuses is dropped without notice.
  FScratch.clear();
  if (AppendLinkMessage(message, FScratch))
    FToEditor.Send(FScratch);
}

void TCoreLinkServer::Send(TLinkKind kind, std::initializer_list<int32_t> ints) {
  Send(LinkMessage(kind, ints));
}

void TCoreLinkServer::SendText(TLinkKind kind, std::string_view text) {
  TLinkMessage m = LinkMessage(kind);
  m.Texts[0] = text;
  Send(m);
}

void TCoreLinkServer::SendEverything() {
  // Facts go first, ahead of settings, parameters, setup, mapping, preset name and notes.
  TLinkMessage facts = LinkMessage(TLinkKind::Facts, {kLinkProtocol});
  facts.Texts = {FCore.ProductName, FCore.VersionText, FCore.DataFolder, FCore.PresetsFolder,
                 FCore.UserGuideFileName};
  Send(facts);
  Send(TLinkKind::Settings, {FCore.Style, FCore.LowestOctave});
  // true resends every value and refreshes each copy kept for the later comparisons.
  SendChangedParameters(true);
  SendSetupIfChanged(true);
  SendLearnAndMappingIfChanged(true);
  SendPresetNameIfChanged(true);
  SendNotesIfChanged(true);
}

void TCoreLinkServer::SendChangedParameters(bool all) {
  for (int32_t index = 0; index < kParameterCount; ++index) {
    const float value = FCore.ParameterValue(index);
    float& sent = FSentValues[size_t(index)];
    if (!all && SameValue(value, sent))
      continue;
    sent = value;
    Send(ParameterMessage(TLinkKind::ParameterValue, index, value));
  }
}

void TCoreLinkServer::SendSetupIfChanged(bool force) {
  // Encoded while the setup is read; the comparison happens after the read has ended.
  TSetupParts parts;
  FCore.ReadSetup(
      [&parts](const TKreltoSetup& setup, const TMidiCCList&) { parts = EncodeSetupParts(setup); });
  // An edit of the editor that changed nothing is still answered: the editor waits for it.
  if (!force && parts == FSentParts && FAppliedEdit == FSentAppliedEdit)
    return;
  // The revision is masked to 31 bits so the int32 sent is never negative: 0x80000000 goes out as
  // 0.
  ++FRevision;
  Send(TLinkKind::SetupBegin, {static_cast<int32_t>(FRevision & 0x7FFFFFFF), FAppliedEdit});
  // The parts are sent as the bytes already encoded, between the begin and end messages.
  for (const std::vector<uint8_t>& part : parts)
    FToEditor.Send(part);
  Send(TLinkKind::SetupEnd, {static_cast<int32_t>(FRevision & 0x7FFFFFFF)});
  FSentParts = std::move(parts);
  FSentAppliedEdit = FAppliedEdit;
}

void TCoreLinkServer::SendLearnAndMappingIfChanged(bool force) {
  std::vector<uint8_t> mapping;
  FCore.ReadSetup([&mapping](const TKreltoSetup&, const TMidiCCList& list) {
    for (const TMidiCCItem& item : list) {
      const int32_t index = ParameterIndexOf(item.ParameterName);
      // A name no parameter carries, or a controller no MIDI message has, as a stream written
      // elsewhere may hold: kept in the state, shown nowhere.
      if (index < 0 || item.CC < 0 || item.CC > 127 || mapping.size() / 2 >= 128)
        continue;
      mapping.push_back(static_cast<uint8_t>(index));
      mapping.push_back(static_cast<uint8_t>(item.CC));
    }
  });
  if (force || mapping != FSentMapping) {
    TLinkMessage m = LinkMessage(TLinkKind::CCMapping);
    m.Pairs = mapping;
    Send(m);
    FSentMapping = std::move(mapping);
  }
  // The learn state is compared on its own, so a mapping change alone does not resend it.
  const int32_t mode = FCore.LearnMode();
  const int32_t parameter = ParameterIndexOf(FCore.LearnParameterName);
  if (force || mode != FSentLearnMode || parameter != FSentLearnParameter) {
    Send(TLinkKind::LearnState, {mode, parameter});
    FSentLearnMode = mode;
    FSentLearnParameter = parameter;
  }
}

void TCoreLinkServer::SendPresetNameIfChanged(bool force) {
  std::string name = FCore.PresetName();
  if (!force && name == FSentPresetName)
    return;
  SendText(TLinkKind::PresetName, name);
  FSentPresetName = std::move(name);
}

void TCoreLinkServer::SendNotesIfChanged(bool force) {
  // Equal when counts match and each item matches byte for byte with the copy last sent.
  const bool same = FNotes.Count() == static_cast<int32_t>(FSentNotes.size()) &&
                    std::equal(FNotes.begin(), FNotes.end(), FSentNotes.begin(),
                               [](const TMidiNoteItem& a, const TMidiNoteItem& b) {
                                 return std::memcmp(&a, &b, sizeof a) == 0;
                               });
  if (!force && same)
    return;
  // Any difference resends the whole list: a clear, then every sounding note.
  Send(TLinkKind::NotesCleared);
  for (const TMidiNoteItem& note : FNotes)
    Send(TLinkKind::NoteAdded, {note.InputNote, note.OutputNote, note.Velocity, note.NotePosition});
  FSentNotes.assign(FNotes.begin(), FNotes.end());
}

// --- IEditorLink

bool TCoreLinkServer::PressTriggerKey(int32_t note) {
  // Only tells the editor; the key is reported as taken.
  Send(TLinkKind::KeyPressed, {note});
  return true;
}

bool TCoreLinkServer::ReleaseTriggerKey(int32_t note) {
  Send(TLinkKind::KeyReleased, {note});
  return true;
}

void TCoreLinkServer::ShowInfo(const std::string& text) {
  if (text.empty())
    SendNotesIfChanged(false); // the info line shows the sounding notes: they go first
  SendText(TLinkKind::Info, text);
}

void TCoreLinkServer::SetLearnedOctave(int32_t octave) {
  Send(TLinkKind::LearnedOctave, {octave});
}

// --- the link's life

void TCoreLinkServer::Connect() {
  // A repeated Hello registers nothing twice; it only resends everything.
  if (!FConnected) {
    FConnected = true;
    FCore.EditorOpened(this);
    FCore.Messages->InstallSink([this](const TQvlMessage& message) {
      TLinkMessage m = LinkMessage(TLinkKind::Message,
                                   {static_cast<int32_t>(message.Kind), message.Buttons.Bits()});
      m.Texts[0] = message.Caption;
      m.Texts[1] = message.Text;
      Send(m);
      FCore.RequestEditorUpdate(); // reported outside the editor's idle: it takes it at the next
    });
  }
  SendEverything();
}

void TCoreLinkServer::Disconnect() {
  if (!FConnected)
    return;
  FConnected = false;
  // A half-received edit is thrown away with the link.
  FInEdit = false;
  FEditParts.clear();
  FCore.EditorClosing(); // removes the message sink
}

void TCoreLinkServer::Idle() {
  if (!FConnected)
    return;
  FCore.EditorIdle();
  SendChanges();
}

void TCoreLinkServer::SendChanges() {
  if (!FConnected)
    return;
  SendChangedParameters(false);
  SendSetupIfChanged(false);
  SendLearnAndMappingIfChanged(false);
  SendPresetNameIfChanged(false);
  SendNotesIfChanged(false);
}

// --- commands

bool TCoreLinkServer::Receive(std::span<const uint8_t> bytes) {
  const std::optional<TLinkMessage> message = DecodeLinkMessage(bytes);
  if (!message)
    return false;
  // Parts are checked before the connection, and are buffered as raw bytes, decoded again at
  // EditEnd.
  if (IsSetupPart(message->Kind)) {
    // Parts outside an edit belong to none: refused like garbage.
    if (!FInEdit)
      return false;
    FEditParts.emplace_back(bytes.begin(), bytes.end());
    return true;
  }
  // Until connected, only Hello is taken.
  if (!FConnected && message->Kind != TLinkKind::Hello)
    return false;
  Apply(*message);
  return true;
}

void TCoreLinkServer::Apply(const TLinkMessage& m) {
  const int32_t a = m.Int(0);
  switch (m.Kind) {
  case TLinkKind::Hello:
    Connect();
    break;
  case TLinkKind::Goodbye:
    Disconnect();
    break;
  case TLinkKind::ParameterBegin:
    FCore.BeginEdit(a);
    break;
  case TLinkKind::ParameterSet:
    FCore.SetParameterAutomated(a, m.Value);
    // Stores the core's value after the set, so the next parameter send does not echo it back.
    FSentValues[size_t(a)] = FCore.ParameterValue(a); // the editor has it
    break;
  case TLinkKind::ParameterEnd:
    FCore.EndEdit(a);
    break;
  case TLinkKind::EditBegin:
    FInEdit = true;
    FEditSequence = a;
    // A new EditBegin discards parts of an edit that never ended.
    FEditParts.clear();
    break;
  case TLinkKind::EditEnd:
    // Applied only when the end matches the sequence begun, all parts in one setup edit.
    if (FInEdit && a == FEditSequence) {
      auto edit = FCore.EditSetup();
      for (const std::vector<uint8_t>& part : FEditParts)
        ApplySetupPart(*DecodeLinkMessage(part), edit.Setup());
    }
    // An edit that lost its beginning is dropped whole; still the editor hears back.
    FAppliedEdit = a;
    FInEdit = false;
    FEditParts.clear();
    break;
  case TLinkKind::PreviewTriggerOn:
    FCore.PreviewTriggerOn(a);
    break;
  case TLinkKind::PreviewTriggerOff:
    FCore.PreviewTriggerOff(a);
    break;
  case TLinkKind::PlayNoteOn:
    FCore.PlayNoteOn(a, m.Int(1));
    break;
  case TLinkKind::PlayNoteOff:
    FCore.PlayNoteOff(a);
    break;
  case TLinkKind::LearnStart:
    FCore.SetLearnMode(static_cast<TLearnMode>(a));
    break;
  case TLinkKind::LearnCancel:
    // Cancel both leaves learn mode and clears the captured parameter.
    FCore.SetLearnMode(lmNone);
    FCore.CaptureLearnParameter("");
    break;
  case TLinkKind::LearnParameter:
    FCore.CaptureLearnParameter(ParameterName(a));
    break;
  case TLinkKind::SetCC: {
    {
      // The inner block ends the edit before the host is told of the change.
      auto edit = FCore.EditSetup();
      edit.MidiCCList().SetMapping(ParameterName(a), m.Int(1));
    }
    FCore.NotifyHostOfChange();
    break;
  }
  case TLinkKind::RemoveCC: {
    {
      auto edit = FCore.EditSetup();
      const int32_t item = edit.MidiCCList().IndexOfName(ParameterName(a));
      // With no mapping for that parameter, break leaves the switch: the edit ends unchanged and
      // the host is not told.
      if (item < 0)
        break;
      edit.MidiCCList().Delete(item);
    }
    FCore.NotifyHostOfChange();
    break;
  }
  case TLinkKind::TouchParameter:
    FCore.NotifyParameterValue(a);
    break;
  case TLinkKind::LoadPresetFile:
    FCore.LoadPresetFile(std::string(m.Texts[0]));
    break;
  case TLinkKind::SavePresetFile:
    FCore.SavePresetFile(std::string(m.Texts[0]));
    break;
  case TLinkKind::LoadInitPreset:
    FCore.LoadInitPreset();
    break;
  case TLinkKind::LoadChunk:
    FCore.LoadState(m.Bytes);
    break;
  case TLinkKind::RequestChunk: {
    // The core's state is saved and sent back whole in one Chunk message.
    std::vector<uint8_t> state;
    FCore.SaveState(state);
    TLinkMessage chunk = LinkMessage(TLinkKind::Chunk);
    chunk.Bytes = state;
    Send(chunk);
    break;
  }
  case TLinkKind::SetPresetName:
    FCore.SetPresetName(std::string(m.Texts[0]));
    break;
  case TLinkKind::NotifyHostOfChange:
    FCore.NotifyHostOfChange();
    break;
  case TLinkKind::SetStyle:
    FCore.SetStyle(a);
    break;
  case TLinkKind::SetLowestOctave:
    FCore.SetLowestOctave(a);
    break;
  default:
    break; // a notice: not the core's to take
  }
}

} // namespace krelto
