#pragma once
// The in-process host the fuzz targets share. One plugin serves the whole run (creating one per
// input would spend the run in creation), so whatever state a hostile input leaves behind meets
// the next input. After each input a short phrase is played through the plugin and its output is
// checked the way a strict host and a receiving synth would see it.
//
// Thread rules: libFuzzer calls the targets on one thread, and everything here runs on it; the
// plugin sees that thread as audio, editor and host thread at once.
#include "plugin/VSTPluginBaseDM.h"
#include "vst/VSTAbi.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace krelto::fuzz {

class TFuzzHost {
 public:
  // The first call picks a data folder (KRELTO_DATA_ROOT, or a temporary folder removed at exit)
  // and creates the plugin in it.
  static TFuzzHost& Instance();

  TVSTPluginBase& Module() const { return *FModule; }
  const std::filesystem::path& DataRoot() const { return FDataRoot; }

  std::vector<uint8_t> GetChunk();
  void SetChunk(std::span<const uint8_t> data);
  // A saved state that is loaded and saved again must come back byte for byte; otherwise every
  // project reload would drift. Aborts (a finding) when it does not.
  void CheckStateRoundTrip();
  // Keys pressed and released with the transport stopped, then playing, a transport stop and a
  // suspend with keys still down, and their release. Aborts on output that a host must never
  // receive: data bytes above 127, events outside their block or out of time order, notes left
  // on by a stop or a suspend. Starts and ends with the transport stopped and nothing sounding.
  void PlayPhrase();

  // Creation reads settings from here, so tests of the plugin never see the user's own files.
  // Also fixes the plugin's random seed (KRELTO_SEED, unless set), so runs repeat.
  static void PrepareDataRoot();

 private:
  TFuzzHost();
  ~TFuzzHost();
  static vst::VstIntPtr Callback(vst::AEffect* effect, int32_t opcode, int32_t index,
                                 vst::VstIntPtr value, void* ptr, float opt);
  void ProcessBlock(const std::vector<vst::VstMidiEvent>& input, int32_t frames);
  void ProcessLongBlocks();
  void ReceiveMidi(const vst::VstEvents& events);
  int32_t SoundingCount() const;

  static constexpr int32_t kChannels = 16;
  static constexpr int32_t kNotes = 128;

  std::filesystem::path FDataRoot;
  vst::AEffect* FEffect = nullptr;
  TVSTPluginBase* FModule = nullptr;
  vst::VstTimeInfo FTime{};
  int32_t FBlockFrames = 0;
  std::vector<float> FLeft, FRight;
  // Note-ons minus note-offs per channel and note, never below zero.
  int32_t FSounding[kChannels][kNotes] = {};
};

// Prints what went wrong and aborts, which libFuzzer records as a crash with its input.
[[noreturn]] void Fail(const char* what);

} // namespace krelto::fuzz
