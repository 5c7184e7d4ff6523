#pragma once
// The maker's own effVendorSpecific calls: what our tools ask of a plugin beyond the VST 2.x
// opcodes. Each is a four-character code in `index`, matched exactly, with a pointer in `ptr`;
// a plugin that knows none of them answers 0, so a tool learns that the plugin cannot.
//
// Export the chords as a Standard MIDI File:
//   void* data = nullptr;
//   size = dispatcher(effect, effVendorSpecific, kVendorExportChords, 0, &data, 0);
// answers the file's size in bytes and points data at the plugin's own copy of them, valid until
// the next such call or until the plugin is closed (as with effGetChunk); 0, data untouched, when
// the plugin could not export.
//
// Thread rules: as effGetChunk, any thread but the audio thread.
#include "vst/VSTAbi.h"

#include <cstdint>

namespace krelto::vst {

inline constexpr int32_t kVendorExportChords = 0x4B72584D; // "KrXM"

} // namespace krelto::vst
