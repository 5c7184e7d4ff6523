#pragma once
// What the core needs from the format that hosts it, and the core's own MIDI and transport
// types. A format adapter (the VST 2.x module, a test host, later LV2, VST3 or a standalone app)
// turns its host's events and time into these, implements the two interfaces, and owns a
// TKreltoCore (KreltoCore.h). Nothing here names a plugin format.
//
// Thread rules:
// - TCoreMidiEvent and TTransport are plain values.
// - IMidiOutput: called on the audio thread only, inside TKreltoCore::Process.
// - ICoreHost: see each method.
#include <cstdint>

namespace krelto {

// One short MIDI message at a sample offset inside the block being processed.
struct TCoreMidiEvent {
  int32_t Delta = 0; // samples from the block's start
  uint8_t Status = 0;
  uint8_t Data1 = 0;
  uint8_t Data2 = 0;

  bool operator==(const TCoreMidiEvent&) const = default;
};

// The host's transport at the start of a block. A host that gives no time at all is a host
// that is stopped: the engine then keeps its own clock, so live playing keeps its timing.
struct TTransport {
  bool Playing = false;
  // The block's first sample on the host's timeline while playing; a value that is not finite
  // counts as "where the previous block ended".
  double SamplePosition = 0;
};

// Where the engine's MIDI goes. Events of one block arrive in the order the engine makes them,
// which is time order except that equal deltas keep their order of making (a retrigger's
// note-off before its note-on); the adapter sorts by delta, stably, only if its host needs it.
class IMidiOutput {
 public:
  virtual void Send(const TCoreMidiEvent& event) = 0;

 protected:
  ~IMidiOutput() = default;
};

class ICoreHost {
 public:
  // A parameter took a new plain value that the host did not set itself (the editor, a MIDI
  // controller, a preset or state load): the host records it as automation. Any thread, the
  // audio thread included (controller mapping): it must not block or allocate there.
  virtual void ParameterChanged(int32_t index, float plainValue) noexcept = 0;
  // A gesture on a parameter (a drag from press to release), for hosts that record automation.
  // Editor thread.
  virtual void BeginEdit(int32_t index) noexcept = 0;
  virtual void EndEdit(int32_t index) noexcept = 0;
  // The editor should run the core's EditorIdle at its next idle. Any thread; never blocks.
  virtual void RequestEditorUpdate() noexcept = 0;

 protected:
  ~ICoreHost() = default;
};

// A host that wants to hear nothing: a core working on its own (a private core that renders a
// file, a program that writes descriptions, a benchmark).
class TSilentCoreHost final : public ICoreHost {
 public:
  void ParameterChanged(int32_t, float) noexcept override {}
  void BeginEdit(int32_t) noexcept override {}
  void EndEdit(int32_t) noexcept override {}
  void RequestEditorUpdate() noexcept override {}
};

} // namespace krelto
