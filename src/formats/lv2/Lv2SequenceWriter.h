#pragma once
// Writes an output port's atom sequence in place, byte for byte as LV2's forge writes one. The
// plugin's events are few and of fixed layouts (a short MIDI message, an object without
// properties), and the forge's general bookkeeping cost more than the events themselves.
//
// Thread rules: the audio thread (run()), one writer per port.
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>

namespace krelto::lv2 {

class TLv2SequenceWriter {
 public:
  // Starts an empty sequence in the room the host gave the port this time: the size of the
  // atom it left there, the sequence's own header included. Without room even for that header
  // nothing is written and every Append fails.
  void Open(LV2_Atom_Sequence* sequence, LV2_URID sequenceType) noexcept {
    FSequence = nullptr;
    if (!sequence || sequence->atom.size < sizeof(LV2_Atom_Sequence))
      return;
    FCapacity = sequence->atom.size;
    sequence->atom = {sizeof(LV2_Atom_Sequence_Body), sequenceType};
    sequence->body = {0, 0};
    FSequence = sequence;
    FOffset = sizeof(LV2_Atom_Sequence);
  }

  // The next event at `frame`, of `type`, with a body of `bodySize` bytes: its time stamp and
  // atom header are written, the padding after the body is zeroed, and the body itself is left
  // to the caller. Null (and nothing written) when the port has no room for it.
  uint8_t* Append(int64_t frame, LV2_URID type, uint32_t bodySize) noexcept {
    const uint32_t space = Space(bodySize);
    if (!FSequence || space > FCapacity - FOffset)
      return nullptr;
    // Each field is stored where it lies: an event assembled on the stack and copied would stall
    // on reading back its own narrow stores.
    auto* event =
        reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(FSequence) + FOffset);
    event->time.frames = frame;
    event->body.size = bodySize;
    event->body.type = type;
    auto* body = reinterpret_cast<uint8_t*>(event + 1);
    std::memset(body + bodySize, 0, space - sizeof(LV2_Atom_Event) - bodySize);
    FOffset += space;
    FSequence->atom.size += space;
    return body;
  }

  // What an event with a body of `bodySize` bytes takes of a sequence.
  static constexpr uint32_t Space(uint32_t bodySize) noexcept {
    return static_cast<uint32_t>(sizeof(LV2_Atom_Event)) + ((bodySize + 7u) & ~7u);
  }

 private:
  LV2_Atom_Sequence* FSequence = nullptr;
  uint32_t FCapacity = 0; // bytes, the sequence's header included
  uint32_t FOffset = 0;
};

} // namespace krelto::lv2
