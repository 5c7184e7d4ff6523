#include "plugin/VSTPluginBaseDM.h"

#include "KreltoVersion.h"
#include "core/ChordMidiExport.h"
#include "vst/VSTVendorCalls.h"

#include <utility>

namespace krelto {

using namespace vst;

namespace {
constexpr int32_t kOutputCount = 2;
// "Whee" as a four-character code: a host announcing a mouse-wheel turn over the editor.
constexpr VstIntPtr kVendorWheel = 0x57686565;
} // namespace

TVSTPluginBase::TVSTPluginBase() {
  Flags = effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth;
  PlugCategory = kPlugCategSynth;
  CanDos = {"sendVstEvents", "sendVstMidiEvent", "receiveVstMidiEvent", "2in2out"};
  VendorName = "Quorvel4";
  VersionNumber = version::kVstVendorVersion;
  NumInputs = 0;
  NumOutputs = kOutputCount;
  IORatio = 1;
  Programs = {TVSTProgram{"Default"}};
}

TVSTPluginBase::~TVSTPluginBase() {
  // An editor the host never closed still reaches the core: it goes first.
  try {
    CloseEditor();
  } catch (...) {
  }
}

void TVSTPluginBase::VSTModuleCreate() {
  FCore = std::make_unique<TKreltoCore>(FHostLink);
  // Scanners list a plugin that declares an editor as having one; a library built without the
  // editor must not promise a window it can never open.
  if (!EditorFormClass)
    Flags &= ~effFlagsHasEditor;
  UpdateEffectRecord();
}

void TVSTPluginBase::THostLink::ParameterChanged(int32_t index, float plainValue) noexcept {
  FModule.CallHost(audioMasterAutomate, index, 0, nullptr,
                   FModule.PlainToNormalized(index, plainValue));
}

float TVSTPluginBase::OnGetChunkParameter(int32_t index) {
  return FCore ? FCore->ParameterValue(index) : 0;
}

void TVSTPluginBase::OnEditIdle() {
  if (FEditorLink)
    FEditorLink->Idle();
}

VstIntPtr TVSTPluginBase::OnVendorSpecific(int32_t index, VstIntPtr value, void* ptr, float) {
  if (index == kVendorExportChords && ptr)
    return ExportChordsForTool(*static_cast<void**>(ptr));
  if (value == kVendorWheel)
    if (IEditorWindow* window = EditorForm())
      window->FocusControlUnderMouse();
  return 0; // the host still delivers the wheel turn itself
}

VstIntPtr TVSTPluginBase::ExportChordsForTool(void*& data) {
  try {
    FExportedChords = ExportChords(*FCore).Bytes;
  } catch (const std::exception& e) {
    // The tool that asked tells its user that nothing came; the reason goes to the log.
    FCore->Messages->Log({e.what(), "Export Chords"});
    return 0;
  }
  data = FExportedChords.data();
  return static_cast<VstIntPtr>(FExportedChords.size());
}

std::unique_ptr<IEditorWindow> TVSTPluginBase::CreateEditorWindow(void* parentWindow) {
  if (!EditorFormClass)
    return nullptr;
  FCore->ApplySkin();
  FEditorLink = std::make_unique<TInProcessEditorLink>(*FCore);
  auto window = EditorFormClass(FEditorLink->Client(), parentWindow);
  if (!window)
    FEditorLink.reset();
  return window;
}

void TVSTPluginBase::OnEditorClosed() {
  FEditorLink.reset(); // the core learns that the editor is gone
}

void TVSTPluginBase::OnStoreChunk(int32_t, std::vector<uint8_t>& data) {
  FCore->SaveState(data);
}

bool TVSTPluginBase::OnLoadChunk(int32_t, std::span<const uint8_t> data) {
  return FCore->LoadState(data);
}

} // namespace krelto
