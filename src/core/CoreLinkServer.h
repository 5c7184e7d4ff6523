#pragma once
// The core's side of the editor link: it applies the editor's commands to the core and tells
// the editor, in notices, what it shows. It stands where the editor window stood for the core
// (IEditorLink): what the engine played reaches it at each idle and leaves as notices. Values
// the host, a controller or a state load changed are found by comparing with what was last sent
// (per parameter index, per setup part), so only what moved is sent.
//
// Thread rules: the core's control side, one thread at a time: Receive and Idle (in VST 2.x the
// editor's thread, where the editor's idle runs). It never runs on the audio thread.
#include "core/EditorLink.h"
#include "link/LinkMessages.h"
#include "link/LinkQueue.h"
#include "model/PluginParameters.h"
#include "model/QvlMidiNoteList.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace krelto {

class TKreltoCore;

class TCoreLinkServer final : public IEditorLink {
 public:
  TCoreLinkServer(TKreltoCore& core, ILinkSender& toEditor);
  // An editor that never said goodbye is closed for the core.
  ~TCoreLinkServer() override;
  TCoreLinkServer(const TCoreLinkServer&) = delete;
  TCoreLinkServer& operator=(const TCoreLinkServer&) = delete;

  // One command from the editor; false (nothing applied) when the bytes are not one.
  bool Receive(std::span<const uint8_t> bytes);
  // Runs the core's editor idle and sends whatever moved since the last notices.
  void Idle();
  // Sends whatever moved since the last notices (parameters, setup, mapping and learn, preset
  // name, sounding notes), without the core's idle.
  void SendChanges();
  bool IsConnected() const noexcept { return FConnected; }

  // IEditorLink: the core's editor idle reports here.
  TMidiNoteList& SoundingNotes() override { return FNotes; }
  bool PressTriggerKey(int32_t note) override;
  bool ReleaseTriggerKey(int32_t note) override;
  void ShowInfo(const std::string& text) override;
  void SetLearnedOctave(int32_t octave) override;
  void UpdateHighlightedKeys() override {}
  void UpdateControls() override {}
  void UpdateHeading() override {}

 private:
  void Apply(const TLinkMessage& m);
  void Connect();
  void Disconnect();
  void SendEverything();
  void SendChangedParameters(bool all);
  void SendSetupIfChanged(bool force);
  void SendLearnAndMappingIfChanged(bool force);
  void SendNotesIfChanged(bool force);
  void SendPresetNameIfChanged(bool force);
  void Send(const TLinkMessage& message);
  void Send(TLinkKind kind, std::initializer_list<int32_t> ints = {});
  void SendText(TLinkKind kind, std::string_view text);

  TKreltoCore& FCore;
  ILinkSender& FToEditor;
  bool FConnected = false;
  std::vector<uint8_t> FScratch;

  // What the editor was last told.
  std::array<float, kParameterCount> FSentValues{};
  TSetupParts FSentParts;
  uint32_t FRevision = 0;
  int32_t FAppliedEdit = 0;
  int32_t FSentAppliedEdit = 0;
  std::vector<uint8_t> FSentMapping;
  int32_t FSentLearnMode = -1;
  int32_t FSentLearnParameter = -2;
  std::string FSentPresetName;
  std::vector<TMidiNoteItem> FSentNotes;
  TMidiNoteList FNotes;

  // An edit arriving in parts: applied whole at its end.
  bool FInEdit = false;
  int32_t FEditSequence = 0;
  std::vector<std::vector<uint8_t>> FEditParts;
};

} // namespace krelto
