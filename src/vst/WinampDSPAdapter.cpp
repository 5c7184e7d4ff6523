/*
 * Adapts the VST entry point to the DSP module interface. WinampDSPGetHeader stores the entry and
 * the name in file-scope globals and returns the one static header, whose getModule hands out the
 * single module for index 0. WinampDSPGetHeader must run first, because Init fails while no entry
 * is stored. Init then creates and opens the effect and keeps it in userData, and Quit takes it
 * back out and closes it.
 */
#include "vst/WinampDSPAdapter.h"

#include <string>

namespace krelto::vst {

namespace {

TVSTEntry GEntry = nullptr;
std::string GDescription;

VstIntPtr AdapterHost(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
  // Enough of a host for the module to run: a version, and no time info (transport stopped).
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

void Config(WinampDSPModule*) {}

int Init(WinampDSPModule* module) {
  // Fails with 1 while no entry is stored; once an effect is held, a repeated Init returns 0 and
  // creates nothing.
  if (!GEntry || module->userData)
    return module->userData ? 0 : 1;
  AEffect* effect = GEntry(&AdapterHost);
  if (!effect)
    return 1;
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0);
  module->userData = effect;
  return 0;
}

int ModifySamples(WinampDSPModule*, short*, int numSamples, int, int, int) {
  // Leaves the buffer untouched and reports every sample as kept.
  return numSamples;
}

void Quit(WinampDSPModule* module) {
  if (auto* effect = static_cast<AEffect*>(module->userData)) {
    // Cleared before effClose, so a second Quit finds nothing to close.
    module->userData = nullptr;
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
  }
}

WinampDSPModule GModule{nullptr, nullptr, nullptr, &Config, &Init, &ModifySamples, &Quit, nullptr};

WinampDSPModule* GetModule(int index) {
  return index == 0 ? &GModule : nullptr;
}

WinampDSPHeader GHeader{kWinampDSPHeaderVersion, nullptr, &GetModule};

} // namespace

WinampDSPHeader* WinampDSPGetHeader(TVSTEntry entry, const char* name) {
  GEntry = entry;
  GDescription = name;
  // Both descriptions point into GDescription's buffer, and each call reassigns it and refreshes
  // both pointers.
  GHeader.description = GDescription.data();
  GModule.description = GDescription.data();
  return &GHeader;
}

} // namespace krelto::vst
