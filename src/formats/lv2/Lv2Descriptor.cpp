/*
 * Builds the LV2 descriptor whose C entry points cast the host's handle back to the plugin
 * instance and forward each call to it. Instantiate gives the new instance to the host and Cleanup
 * deletes it. Instantiate, Save and Restore catch every exception and answer with null or an error
 * status. The state interface is the only extension data offered.
 */
#include "formats/lv2/Lv2Descriptor.h"

#include "formats/lv2/Lv2Plugin.h"
#include "formats/lv2/Lv2Urids.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace krelto::lv2 {

namespace {

TLv2Plugin& Instance(LV2_Handle handle) noexcept {
  return *static_cast<TLv2Plugin*>(handle);
}

LV2_Handle Instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
  try {
    // Create returns null when the host lacks a required feature, which the host sees as a failed
    // instantiation.
    return TLv2Plugin::Create(sampleRate, features).release();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Krelto: could not create the plugin: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Krelto: could not create the plugin\n");
  }
  return nullptr;
}

void ConnectPort(LV2_Handle handle, uint32_t port, void* data) {
  Instance(handle).ConnectPort(port, data);
}

void Run(LV2_Handle handle, uint32_t sampleCount) {
  Instance(handle).Run(sampleCount);
}

void Deactivate(LV2_Handle handle) {
  Instance(handle).Deactivate();
}

void Cleanup(LV2_Handle handle) {
  // Deletes what Instantiate released, so the handle is dead afterwards.
  delete &Instance(handle);
}

LV2_State_Status Save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                      uint32_t, const LV2_Feature* const*) {
  try {
    return Instance(handle).Save(store, state);
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

LV2_State_Status Restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle state, uint32_t, const LV2_Feature* const*) {
  try {
    return Instance(handle).Restore(retrieve, state);
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

const LV2_State_Interface kStateInterface = {Save, Restore};

const void* ExtensionData(const char* uri) {
  // Any other URI gets null.
  if (std::strcmp(uri, LV2_STATE__interface) == 0)
    return &kStateInterface;
  return nullptr;
}

// activate has nothing to do: a new instance and one back from deactivate are both ready.
const LV2_Descriptor kDescriptor = {kPluginUri, Instantiate, ConnectPort, nullptr,
                                    Run,        Deactivate,  Cleanup,     ExtensionData};

} // namespace

const LV2_Descriptor* Descriptor(uint32_t index) noexcept {
  // Hosts ask from index 0 upward until null, so index 1 ends the list.
  return index == 0 ? &kDescriptor : nullptr;
}

} // namespace krelto::lv2
