#pragma once
// The URIs that name Krelto to LV2 hosts, written here and nowhere else: sessions and presets
// refer to the plugin by its URI and to the saved setup by the chunk's property, so neither may
// ever change. The bundle's .ttl files, the binary and the tests all read them from here.
//
// Thread rules: TLv2Urids::Map calls the host's map (instantiate, a control thread); the mapped
// numbers are plain values, read by any thread afterwards.
#include <lv2/urid/urid.h>

#include <string>

namespace krelto::lv2 {

inline constexpr char kPluginUri[] = "urn:quorvel4:krelto";
// The setup as the VST 2.x program chunk holds it: one atom:Chunk under this property.
inline std::string ChunkPropertyUri() {
  return std::string(kPluginUri) + "#chunk";
}
inline std::string InitPresetUri() {
  return std::string(kPluginUri) + "#init";
}

// The URIs the plugin reads and writes, mapped once per instance.
struct TLv2Urids {
  LV2_URID AtomBlank = 0;
  LV2_URID AtomChunk = 0;
  LV2_URID AtomDouble = 0;
  LV2_URID AtomFloat = 0;
  LV2_URID AtomInt = 0;
  LV2_URID AtomLong = 0;
  LV2_URID AtomObject = 0;
  LV2_URID AtomSequence = 0;
  LV2_URID LogError = 0;
  LV2_URID MidiEvent = 0;
  LV2_URID StateChanged = 0;
  LV2_URID TimeFrame = 0;
  LV2_URID TimePosition = 0;
  LV2_URID TimeSpeed = 0;
  LV2_URID Chunk = 0; // ChunkPropertyUri()

  static TLv2Urids Map(const LV2_URID_Map& map);
};

} // namespace krelto::lv2
