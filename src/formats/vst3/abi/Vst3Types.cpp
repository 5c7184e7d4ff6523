/*
 * Compares a host's bare 16-byte identifier with a TIid; a null pointer never matches.
 */
#include "formats/vst3/abi/Vst3Types.h"

#include <cstring>

namespace krelto::vst3 {

bool SameIid(const void* id, const TIid& iid) noexcept {
  return id && std::memcmp(id, iid.Bytes.data(), iid.Bytes.size()) == 0;
}

} // namespace krelto::vst3
