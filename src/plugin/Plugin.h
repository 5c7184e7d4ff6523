#pragma once
// The product module for VST 2.x hosts: declares Krelto to the host and turns the host's MIDI,
// time and parameter calls into the core's (KreltoCore.h), which plays the chords.
//
// Threads (in addition to VSTPluginBaseDM.h):
// - The host hands over a block's MIDI (effProcessEvents) before the block is processed, so
//   incoming events are kept (OnProcessMidi) and handed to the core with the block, which routes
//   them at their place in time. Both run on the audio thread.
// - The host's time info becomes the core's transport once per block: playing when the host
//   says so, stopped when it says otherwise or gives none.
// - A suspend (any host thread) only raises the core's flag; the next block ends what sounds.
#include "plugin/VSTPluginBaseDM.h"

#include <vector>

namespace krelto {

class TVSTPlugin : public TVSTPluginBase, private IMidiOutput {
 public:
  // Set once by the plugin library when it is built with its editor; null in GUI-less builds.
  static TEditorFormClass DefaultEditorFormClass;

  TVSTPlugin();
  ~TVSTPlugin() override;

  // Module event handlers.
  void VSTModuleProcess32Replacing(float** inputs, float** outputs, int32_t frames);
  void VSTModuleEditGetSize(int16_t& width, int16_t& height);

 protected:
  void VSTModuleCreate() override;
  // Keeps the event for the processing step, which routes it at its place in time.
  void OnProcessMidi(const vst::VstMidiEvent& event) override;
  void OnSuspend() override;
  void OnProcess32Replacing(float** in, float** out, int32_t frames) override {
    VSTModuleProcess32Replacing(in, out, frames);
  }
  void OnEditGetSize(int16_t& width, int16_t& height) override {
    VSTModuleEditGetSize(width, height);
  }

 private:
  void DeclareParameters();
  // The core's output goes into the block's event list, which the framework sends the host.
  void Send(const TCoreMidiEvent& event) override;

  // Input events kept for one block.
  std::vector<TCoreMidiEvent> FInput;
};

// Creates a module for a host the way the library's entry point does: the module is complete
// before it receives the host callback. Null (and a line on stderr) when creation fails.
vst::AEffect* CreatePluginEffect(vst::AudioMasterCallback audioMaster) noexcept;

} // namespace krelto
