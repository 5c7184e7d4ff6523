#pragma once
// The editor's side of the link: its own copy of the setup, the parameter values, the CC
// mapping, learn, the preset name, settings and the notes that sound, brought up to date by the
// core's notices; and the commands the editor gives, sent as bytes. It never reads or locks the
// core's state, so the same editor runs beside the core or in another process.
//
// The editor changes its copy through EditSetup as it would change the core's; when the
// outermost edit ends, the parts that changed go to the core as one edit. The core answers with
// the whole setup and a revision; until it has applied the editor's last edit, setups it sent
// before are passed over, so the editor's own change never flickers back. A state the host
// restores shows at the next notice: Changes() says what moved, per parameter index.
//
// Thread rules: editor thread only (Receive too: whoever carries the core's bytes hands them to
// the editor's thread first).
#include "Units/QvlMessageTypes.h"
#include "link/LinkMessages.h"
#include "link/LinkQueue.h"
#include "model/KreltoSetup.h"
#include "model/LearnMode.h"
#include "model/PluginParameters.h"
#include "model/QvlMidiNoteList.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace krelto {

// What moved since the editor last looked.
struct TLinkChanges {
  bool Setup = false;
  std::bitset<kParameterCount> Parameters;
  bool CCMapping = false;
  bool Learn = false;
  bool Notes = false;
  bool Keys = false;
  bool PresetName = false;
  bool Settings = false;
  bool Facts = false;
  bool Any() const noexcept {
    return Setup || Parameters.any() || CCMapping || Learn || Notes || Keys || PresetName ||
           Settings || Facts;
  }
};

struct TLinkUserMessage {
  TMessageKind Kind = TMessageKind::Warning;
  TMessageButtons Buttons;
  std::string Caption;
  std::string Text;
};

class TEditorLinkClient {
 public:
  static constexpr int32_t kNoCC = -1;

  explicit TEditorLinkClient(ILinkSender& toCore);
  TEditorLinkClient(const TEditorLinkClient&) = delete;
  TEditorLinkClient& operator=(const TEditorLinkClient&) = delete;

  // --- the link's life
  // Says hello: the core answers with everything the editor shows.
  void Connect();
  // Ends what the editor began (gestures, learn) and says goodbye.
  void Disconnect();
  // One message from the core; false (nothing changed) when the bytes are not one.
  bool Receive(std::span<const uint8_t> bytes);
  // What moved since the last call, cleared.
  TLinkChanges TakeChanges();
  std::vector<TLinkUserMessage> TakeMessages();
  // A failure of the editor's own (a library file it reads) joins the core's messages, shown at
  // the next idle like them.
  void ReportFailure(std::string_view action, std::string_view caption, std::string_view error);
  // The latest info text since the last call; an empty text: show the sounding notes.
  std::optional<std::string> TakeInfo();
  std::optional<std::vector<uint8_t>> TakeChunk();
  // Trigger keys lit and unlit from MIDI since the last call, in order: note, lit.
  std::vector<std::pair<int32_t, bool>> TakeKeys();
  // -1 when no octave was learned since the last call.
  int32_t TakeLearnedOctave();

  // --- the setup
  class TSetupEdit {
   public:
    explicit TSetupEdit(TEditorLinkClient& client) : FClient(client) { ++FClient.FEditDepth; }
    ~TSetupEdit();
    TSetupEdit(const TSetupEdit&) = delete;
    TSetupEdit& operator=(const TSetupEdit&) = delete;
    TKreltoSetup& Setup() const noexcept { return FClient.FSetup; }

   private:
    TEditorLinkClient& FClient;
  };
  [[nodiscard]] TSetupEdit EditSetup() { return TSetupEdit(*this); }
  const TKreltoSetup& Setup() const noexcept { return FSetup; }
  const TNoteSetup& NoteSetup() const noexcept { return FSetup.NoteSetup; }
  uint32_t Revision() const noexcept { return FRevision; }

  // --- parameters
  float ParameterValue(int32_t index) const noexcept;
  void BeginEdit(int32_t index);
  void SetParameter(int32_t index, float plainValue);
  void EndEdit(int32_t index);
  // The host hears the value again, unchanged.
  void TouchParameter(int32_t index);
  void NotifyHostOfChange();

  // --- CC mapping and learn
  int32_t CCOf(int32_t index) const noexcept { return FCC[static_cast<size_t>(index)]; }
  void SetCC(int32_t index, int32_t cc);
  void RemoveCC(int32_t index);
  TLearnMode LearnMode() const noexcept { return FLearnMode; }
  void SetLearnMode(TLearnMode mode);
  int32_t LearnParameter() const noexcept { return FLearnParameter; }
  void CaptureLearnParameter(int32_t index);

  // --- previews: they take effect in the engine at its next block, in the order given
  bool PreviewTriggerOn(int32_t note);
  void PreviewTriggerOff(int32_t note);
  bool PlayNoteOn(int32_t note, int32_t velocity);
  void PlayNoteOff(int32_t note);
  const TMidiNoteList& SoundingNotes() const noexcept { return FSoundingNotes; }

  // --- presets, chunks and settings
  const std::string& PresetName() const noexcept { return FPresetName; }
  void SetPresetName(const std::string& name);
  void LoadPresetFile(const std::string& path);
  void SavePresetFile(const std::string& name);
  void LoadInitPreset();
  void LoadChunk(std::span<const uint8_t> bytes);
  void RequestChunk();
  int32_t Style() const noexcept { return FStyle; }
  void SetStyle(int32_t style);
  int32_t LowestOctave() const noexcept { return FLowestOctave; }
  void SetLowestOctave(int32_t octave);

  // --- facts the core told
  const std::string& ProductName() const noexcept { return FFacts[0]; }
  const std::string& VersionText() const noexcept { return FFacts[1]; }
  const std::string& DataFolder() const noexcept { return FFacts[2]; }
  const std::string& PresetsFolder() const noexcept { return FFacts[3]; }
  const std::string& UserGuideFileName() const noexcept { return FFacts[4]; }

 private:
  void Send(const TLinkMessage& message);
  void Send(TLinkKind kind, std::initializer_list<int32_t> ints = {});
  void SendText(TLinkKind kind, const std::string& text);
  // The outermost edit ended: what differs from what the core last knew goes to it.
  void SendSetupChanges();
  void ApplyNotice(const TLinkMessage& m);
  void TakeSetup(TKreltoSetup setup, uint32_t revision);

  ILinkSender& FToCore;
  std::vector<uint8_t> FScratch;
  std::vector<uint8_t> FPairs;

  TKreltoSetup FSetup;
  // The setup as the core has it once it has applied what was sent.
  TKreltoSetup FSent;
  int FEditDepth = 0;
  int32_t FEditSequence = 0;
  int32_t FAppliedSequence = 0;
  uint32_t FRevision = 0;
  // A setup arriving in parts: taken whole at its end, or not at all.
  std::optional<TKreltoSetup> FIncoming;
  uint32_t FIncomingRevision = 0;
  int32_t FIncomingApplied = 0;
  std::optional<std::pair<TKreltoSetup, uint32_t>> FDeferred;

  std::bitset<kParameterCount> FGestures;
  std::array<int32_t, kParameterCount> FCC{};
  TLearnMode FLearnMode = lmNone;
  int32_t FLearnParameter = -1;
  std::string FPresetName;
  int32_t FStyle = 0;
  int32_t FLowestOctave = 0;
  std::array<std::string, 5> FFacts;
  TMidiNoteList FSoundingNotes;

  TLinkChanges FChanges;
  std::vector<TLinkUserMessage> FMessages;
  std::optional<std::string> FInfo;
  std::optional<std::vector<uint8_t>> FChunk;
  std::vector<std::pair<int32_t, bool>> FKeys;
  int32_t FLearnedOctave = -1;
};

} // namespace krelto
