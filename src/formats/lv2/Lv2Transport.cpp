/*
 * Holds the last speed and frame the host sent as a time:Position and presents them as the core's
 * transport. ReadPosition updates either value, Current reports the transport at the kept frame,
 * and Advance moves that frame on between positions.
 */
#include "formats/lv2/Lv2Transport.h"

#include <lv2/atom/util.h>

#include <optional>

namespace krelto::lv2 {

namespace {
// Reads a numeric atom as a double. The declared size is checked against the body's type, so a
// short atom is never read past its end; a null atom or any other type gives nothing.
std::optional<double> NumberOf(const LV2_Atom* atom, const TLv2Urids& urids) noexcept {
  if (!atom)
    return std::nullopt;
  if (atom->type == urids.AtomInt && atom->size >= sizeof(int32_t))
    return reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
  if (atom->type == urids.AtomLong && atom->size >= sizeof(int64_t))
    return static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
  if (atom->type == urids.AtomFloat && atom->size >= sizeof(float))
    return reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
  if (atom->type == urids.AtomDouble && atom->size >= sizeof(double))
    return reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
  return std::nullopt;
}
} // namespace

void TLv2Transport::ReadPosition(const LV2_Atom_Object& position, const TLv2Urids& urids) noexcept {
  const LV2_Atom* speed = nullptr;
  const LV2_Atom* frame = nullptr;
  // Both keys are looked up in one pass over the object; a key that is absent leaves its pointer
  // null, which NumberOf turns into nothing.
  lv2_atom_object_get(&position, urids.TimeSpeed, &speed, urids.TimeFrame, &frame, 0);
  const std::optional<double> newSpeed = NumberOf(speed, urids);
  const std::optional<double> newFrame = NumberOf(frame, urids);
  if (newSpeed)
    FSpeed = *newSpeed;
  if (newFrame)
    FFrame = *newFrame;
}

TTransport TLv2Transport::Current() const noexcept {
  TTransport transport;
  // A negative speed also counts as stopped; SamplePosition then keeps its default.
  transport.Playing = FSpeed > 0; // never true before a first position
  if (transport.Playing)
    transport.SamplePosition = FFrame;
  return transport;
}

void TLv2Transport::Advance(int32_t frames) noexcept {
  // With speed 1 at frame 1000, Advance(256) gives 1256; while stopped the frame stays where it
  // is.
  if (FSpeed > 0)
    FFrame += frames;
}

} // namespace krelto::lv2
