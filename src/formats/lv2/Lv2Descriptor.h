#pragma once
// The plugin's LV2 descriptor: the C functions a host calls, each passing on to the instance
// (Lv2Plugin.h) and catching at the boundary, so no exception ever reaches the host. The bundle's
// binary exports it as lv2_descriptor (bundle/Lv2Exports.cpp).
//
// Thread rules: Descriptor is any thread; the functions it lists are called as Lv2Plugin.h says.
#include <lv2/core/lv2.h>

#include <cstdint>

namespace krelto::lv2 {

// The one plugin at index 0, null beyond it.
const LV2_Descriptor* Descriptor(uint32_t index) noexcept;

} // namespace krelto::lv2
