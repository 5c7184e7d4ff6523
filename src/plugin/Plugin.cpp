/*
 * Builds the VST 2 module and connects the host's calls to the core. The constructor sets the
 * plugin's identity, editor size and parameter list. OnProcessMidi keeps each incoming event in
 * FInput. Once per block, the host's time info becomes a transport and the kept events go to the
 * core, with this module as the core's MIDI output. The queue is then emptied for the next block.
 * CreatePluginEffect finishes building the module before it gives it the host callback.
 */
#include "plugin/Plugin.h"

#include <cstdio>

namespace krelto {

TEditorFormClass TVSTPlugin::DefaultEditorFormClass;

TVSTPlugin::TVSTPlugin() {
  EffectName = "Krelto";
  ProductName = "Krelto";
  UniqueID = vst::FourCC("qv09");
  EditorDesignedWidth = static_cast<int16_t>(kEditorWidth);
  EditorDesignedHeight = static_cast<int16_t>(kEditorHeight);
  DeclareParameters();
  UpdateEffectRecord();
  // With this capacity reserved, OnProcessMidi's push_back does not allocate on the audio thread
  // until a block brings more than kReservedInput events.
  FInput.reserve(TKreltoCore::kReservedInput);
}

TVSTPlugin::~TVSTPlugin() = default;

void TVSTPlugin::DeclareParameters() {
  // Clearing first means a second call replaces the list instead of appending thirty more entries.
  ParameterProperties.clear();
  ParameterProperties.reserve(kParameterCount);
  for (int32_t index = 0; index < kParameterCount; ++index) {
    // The name, short label and range of each index all come from the kind table, so index and
    // kind always agree.
    const TParameterKindInfo& kind = ParameterKindInfo(index);
    TVSTParameterProperty p;
    p.DisplayName = ParameterName(index);
    p.ShortLabel = ParameterShortLabel(index);
    p.Min = kind.Min;
    p.Max = kind.Max;
    // A closure holding only `this` fits inside std::function, so declaring thirty parameters
    // allocates no closures.
    p.OnParameterChange = [this](int32_t i, float v) { Core().SetParameterFromHost(i, v); };
    p.OnCustomParameterDisplay = [this](int32_t i) { return Core().DisplayParameter(i); };
    ParameterProperties.push_back(std::move(p));
  }
}

void TVSTPlugin::VSTModuleCreate() {
  // This is set before the base's create step runs, so that step sees the editor class (null in
  // builds without an editor).
  EditorFormClass = DefaultEditorFormClass;
  TVSTPluginBase::VSTModuleCreate();
}

void TVSTPlugin::OnProcessMidi(const vst::VstMidiEvent& event) {
  // midiData holds chars, so each byte is cast to uint8_t to avoid sign extension; a note-on
  // status read as signed char is -112, and the cast gives 144 (0x90).
  FInput.push_back({event.deltaFrames, static_cast<uint8_t>(event.midiData[0]),
                    static_cast<uint8_t>(event.midiData[1]),
                    static_cast<uint8_t>(event.midiData[2])});
}

void TVSTPlugin::OnSuspend() {
  Core().Suspend();
}

void TVSTPlugin::Send(const TCoreMidiEvent& event) {
  AppendMidi(event.Status, event.Data1, event.Data2, event.Delta);
}

void TVSTPlugin::VSTModuleProcess32Replacing(float** inputs, float** outputs, int32_t frames) {
  TVSTModule::OnProcess32Replacing(inputs, outputs, frames); // silent outputs
  const vst::VstTimeInfo* time = GetTimeInfo(kTimeForProcessing);
  TTransport transport;
  // Missing time info counts as stopped, and SamplePosition is only filled in while the host
  // plays.
  transport.Playing = time && (time->flags & vst::kVstTransportPlaying);
  if (transport.Playing)
    transport.SamplePosition = time->samplePos;
  TKreltoCore& core = Core();
  // The rate is passed every block, so a rate the host changes between blocks is in place before
  // the core processes.
  core.SetSampleRate(SampleRate());
  core.Process(transport, FInput, frames, *this);
  // clear keeps the capacity, so the next block's events reuse the same buffer.
  FInput.clear();
}

void TVSTPlugin::VSTModuleEditGetSize(int16_t& width, int16_t& height) {
  // Without an open editor, width and height keep whatever values the caller passed in.
  if (const IEditorWindow* editor = EditorForm()) {
    width = static_cast<int16_t>(editor->Width());
    height = static_cast<int16_t>(editor->Height());
  }
}

vst::AEffect* CreatePluginEffect(vst::AudioMasterCallback audioMaster) noexcept {
  try {
    auto module = std::make_unique<TVSTPlugin>();
    module->Create();
    // The callback arrives after creation, so notices sent while creating reach no host.
    module->SetAudioMaster(audioMaster);
    return module.release()->Effect(); // the host owns it now; effClose frees it
  } catch (const std::exception& e) {
    // The function is noexcept, so failures in construction or Create are caught here, and the
    // host gets null instead.
    std::fprintf(stderr, "Krelto: could not create the plugin: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Krelto: could not create the plugin\n");
  }
  return nullptr;
}

} // namespace krelto
