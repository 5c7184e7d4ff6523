/*
 * Maps each URI the plugin uses to the host's number for it through urid:map, once per instance.
 * This includes the chunk property, which is built from the plugin's URI.
 */
#include "formats/lv2/Lv2Urids.h"

#include <lv2/atom/atom.h>
#include <lv2/log/log.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

namespace krelto::lv2 {

TLv2Urids TLv2Urids::Map(const LV2_URID_Map& map) {
  const auto id = [&map](const char* uri) { return map.map(map.handle, uri); };
  TLv2Urids u;
  u.AtomBlank = id(LV2_ATOM__Blank);
  u.AtomChunk = id(LV2_ATOM__Chunk);
  u.AtomDouble = id(LV2_ATOM__Double);
  u.AtomFloat = id(LV2_ATOM__Float);
  u.AtomInt = id(LV2_ATOM__Int);
  u.AtomLong = id(LV2_ATOM__Long);
  u.AtomObject = id(LV2_ATOM__Object);
  u.AtomSequence = id(LV2_ATOM__Sequence);
  u.LogError = id(LV2_LOG__Error);
  u.MidiEvent = id(LV2_MIDI__MidiEvent);
  u.StateChanged = id(LV2_STATE__StateChanged);
  u.TimeFrame = id(LV2_TIME__frame);
  u.TimePosition = id(LV2_TIME__Position);
  u.TimeSpeed = id(LV2_TIME__speed);
  // The temporary string lives until the end of the full expression, so the pointer from c_str
  // stays valid while the host's map runs.
  u.Chunk = id(ChunkPropertyUri().c_str());
  return u;
}

} // namespace krelto::lv2
