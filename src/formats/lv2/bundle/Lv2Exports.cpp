// The DSP binary's one export. Everything else stays hidden (krelto_dsp.map).
#include "formats/lv2/Lv2Descriptor.h"

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return krelto::lv2::Descriptor(index);
}
