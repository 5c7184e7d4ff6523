#pragma once
// The messages between an editor and its core, and their bytes. The editor's side of the link
// only sends and receives these bytes, so an editor can run in the plugin's process (VST 2.x,
// over LinkQueue.h) or in another one (an LV2 UI, a VST3 controller) with no other call into the
// core.
//
// Editor to core (commands): parameter edits inside begin/end gestures; setup edits, sent as the
// parts they change between EditBegin and EditEnd and applied by the core as one edit; previews;
// learn; CC mapping; preset and chunk requests; settings.
// Core to editor (notices): parameter values; the whole setup between SetupBegin and SetupEnd
// with its revision; the CC mapping and learn state; sounding notes and lit keys; a learned
// octave; info texts and messages (the errors of a load among them); the preset name; settings.
// The setup parts (TriggerPart, OctavesPart, ScalePart, OptionsPart) travel both ways. No
// message but a chunk, a message text or a path is longer than kMaxSmallMessage bytes: a whole
// setup travels as its parts.
//
// Bytes: a kind byte, then the kind's integers (32-bit little-endian), its float, its texts
// (16-bit length, UTF-8), its pairs (8-bit count, two bytes each) and its bytes (32-bit length),
// in that order, each only when the kind has it. A decoder takes a message only when every field
// is present and within its kind's ranges and nothing follows: garbage is refused whole, never
// half applied.
//
// Thread rules: pure functions and value types, any thread. DecodeLinkMessage and
// EncodeLinkMessage into a span never allocate (the message holds views into the decoded bytes,
// valid while they are), so an audio thread may decode or encode; the helpers that fill or read
// model types allocate.
#include "model/KreltoSetup.h"
#include "model/PluginParameters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace krelto {

// Raised when a message changes meaning; both sides say theirs in Hello and Facts.
inline constexpr int32_t kLinkProtocol = 1;
inline constexpr size_t kMaxSmallMessage = 512;

enum class TLinkKind : uint8_t {
  // --- editor to core
  Hello = 1,          // protocol
  Goodbye,            // the editor is closing
  ParameterBegin,     // index
  ParameterSet,       // index, value
  ParameterEnd,       // index
  EditBegin,          // sequence number; setup parts follow
  EditEnd,            // sequence number: the parts since EditBegin are applied as one edit
  PreviewTriggerOn,   // note
  PreviewTriggerOff,  // note
  PlayNoteOn,         // note, velocity
  PlayNoteOff,        // note
  LearnStart,         // learn mode
  LearnCancel,        //
  LearnParameter,     // index: the parameter clicked while learning
  SetCC,              // index, controller
  RemoveCC,           // index
  TouchParameter,     // index: the host hears the value again (a click in learn-free mode)
  LoadPresetFile,     // text: path
  SavePresetFile,     // text: preset name; the core writes it to its presets folder
  LoadInitPreset,     //
  LoadChunk,          // bytes: a host chunk
  RequestChunk,       // the core answers with Chunk
  SetPresetName,      // text
  NotifyHostOfChange, // a change the host cannot see as a parameter
  SetStyle,           // skin
  SetLowestOctave,    // octave naming
  // --- both ways: the setup's parts
  TriggerPart, // trigger index, root, chord ID text, pairs (chord note, note position)
  OctavesPart, // range from, range to, transpose, above, below, follow trigger notes
  ScalePart,   // template index, tonic, template name text
  OptionsPart, // show timing, easy mode, random note assignment, relative timing, same random
               // velocity, selected trigger
  // --- core to editor
  Facts,          // protocol; texts: product, version, data folder, presets folder, guide name
  ParameterValue, // index, value
  SetupBegin,     // revision, last edit applied; the setup's parts follow
  SetupEnd,       // revision
  CCMapping,      // pairs (parameter index, controller)
  LearnState,     // learn mode, parameter index or -1
  NoteAdded,      // input note, output note, velocity, note position
  NoteRemoved,    // input note
  NotesCleared,   //
  KeyPressed,         // trigger note lit from MIDI
  KeyReleased,        // trigger note
  LearnedOctave,  // octave
  Info,           // text; empty: show the sounding notes
  Message,        // message kind, buttons; texts: caption, text
  PresetName,     // text
  Settings,       // style, lowest octave
  Chunk,          // bytes: the answer to RequestChunk
  Count
};

struct TLinkMessage {
  static constexpr size_t kMaxInts = 6;
  static constexpr size_t kMaxTexts = 5;

  TLinkKind Kind = TLinkKind::Hello;
  std::array<int32_t, kMaxInts> Ints{};
  float Value = 0;
  std::array<std::string_view, kMaxTexts> Texts{};
  // Two bytes a pair: the first signed, the second unsigned.
  std::span<const uint8_t> Pairs;
  std::span<const uint8_t> Bytes;

  int32_t Int(size_t i) const noexcept { return Ints[i]; }
  size_t PairCount() const noexcept { return Pairs.size() / 2; }
  int32_t PairFirst(size_t i) const noexcept { return static_cast<int8_t>(Pairs[2 * i]); }
  int32_t PairSecond(size_t i) const noexcept { return Pairs[2 * i + 1]; }
};

// The message, or nothing when the bytes are not exactly one valid message.
std::optional<TLinkMessage> DecodeLinkMessage(std::span<const uint8_t> bytes) noexcept;
// The size written, or 0 when `out` is too small or the message breaks its kind's ranges.
size_t EncodeLinkMessage(const TLinkMessage& message, std::span<uint8_t> out) noexcept;
// Appends the message's bytes; false (nothing appended) when it breaks its kind's ranges.
bool AppendLinkMessage(const TLinkMessage& message, std::vector<uint8_t>& out);
// What EncodeLinkMessage needs, or 0 for a message it refuses.
size_t EncodedSize(const TLinkMessage& message) noexcept;

// The simple messages: a kind and up to three integers.
TLinkMessage LinkMessage(TLinkKind kind, std::initializer_list<int32_t> ints = {}) noexcept;
// ParameterSet or ParameterValue.
TLinkMessage ParameterMessage(TLinkKind kind, int32_t index, float value) noexcept;

// The setup's parts. Pairs and texts are written to `store`, which the message then views.
TLinkMessage TriggerPartMessage(int32_t index, const TTriggerItem& trigger,
                                std::vector<uint8_t>& store);
TLinkMessage OctavesPartMessage(const TKreltoSetup& setup);
TLinkMessage ScalePartMessage(const TKreltoSetup& setup);
TLinkMessage OptionsPartMessage(const TKreltoSetup& setup);
// Writes a setup part into `setup`; false for a message that is none.
bool ApplySetupPart(const TLinkMessage& message, TKreltoSetup& setup);
bool IsSetupPart(TLinkKind kind) noexcept;
// The whole setup as its parts' bytes (the twelve triggers, then octaves, scale and options), in
// the order they are sent; two setups differ where these differ. The timing and velocity values
// are parameters and travel as such.
inline constexpr size_t kSetupPartCount = kTriggerCount + 3;
using TSetupParts = std::array<std::vector<uint8_t>, kSetupPartCount>;
TSetupParts EncodeSetupParts(const TKreltoSetup& setup);

} // namespace krelto
