#pragma once
// Lets a media player's DSP plugin interface load the same module class: one DSP module whose
// Init creates the module through the VST entry point (answering the host callback itself) and
// whose Quit closes it. The module makes no sound, so the player's samples pass unchanged.
//
// Thread rules: the player calls Init, ModifySamples and Quit on its own thread, one at a time.
#include "vst/VSTAbi.h"

namespace krelto::vst {

struct WinampDSPModule {
  char* description;
  void* hwndParent;
  void* hDllInstance;
  void (*Config)(WinampDSPModule* module);
  int (*Init)(WinampDSPModule* module);
  int (*ModifySamples)(WinampDSPModule* module, short* samples, int numSamples, int bitsPerSample,
                       int channels, int sampleRate);
  void (*Quit)(WinampDSPModule* module);
  void* userData;
};

struct WinampDSPHeader {
  int version;
  char* description;
  WinampDSPModule* (*getModule)(int index);
};

constexpr int kWinampDSPHeaderVersion = 0x20;

using TVSTEntry = AEffect* (*)(AudioMasterCallback callback);

// The header to return from the DSP export; `entry` creates modules, `name` describes them.
WinampDSPHeader* WinampDSPGetHeader(TVSTEntry entry, const char* name);

} // namespace krelto::vst
