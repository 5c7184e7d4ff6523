#include "FuzzHost.h"

#include "Units/QvlDataFolders.h"
#include "plugin/Plugin.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <unistd.h>

namespace krelto::fuzz {

using namespace vst;

namespace {

constexpr float kSampleRate = 44100.0f;
// Keys go down and up in short blocks; long blocks (the largest hosts use) then carry the phrase
// on by a second or so, far enough for ordinary start and end delays to fall due. Delays can be
// longer than any phrase, so only a transport stop or a suspend is trusted to end everything.
constexpr int32_t kShortBlock = 64;
constexpr int32_t kLongBlock = 4096;
constexpr int32_t kLongBlocks = 12;
constexpr int32_t kMaxDataByte = 0x7F;
constexpr uint8_t kStatusBit = 0x80;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kKindMask = 0xF0;
constexpr uint8_t kChannelMask = 0x0F;
// The plugin's random spreads draw from a generator seeded here, so that a run of the fuzzer (and
// the coverage it steers by) repeats exactly for the same inputs.
constexpr const char* kSeedVariable = "KRELTO_SEED";
constexpr const char* kFixedSeed = "1";

TFuzzHost* GHost = nullptr;

VstMidiEvent MidiEvent(uint8_t status, uint8_t data1, uint8_t data2, int32_t delta) {
  VstMidiEvent e{};
  e.type = kVstMidiType;
  e.byteSize = kMidiEventByteSize;
  e.deltaFrames = delta;
  e.midiData[0] = static_cast<char>(status);
  e.midiData[1] = static_cast<char>(data1);
  e.midiData[2] = static_cast<char>(data2);
  return e;
}

// Keys in and around the default trigger range, on two channels, one released by a note-on
// with velocity 0 as many keyboards do. A loaded setup decides which of them trigger chords and
// which pass through.
struct TKey {
  uint8_t Channel;
  uint8_t Note;
  uint8_t Velocity;
  int32_t Delta;
};
constexpr TKey kKeys[] = {{0, 48, 100, 0}, {0, 61, 90, 5}, {3, 72, 127, 17}, {0, 127, 1, 63}};
constexpr int32_t kKeyCount = static_cast<int32_t>(std::size(kKeys));

std::vector<VstMidiEvent> KeysDown() {
  std::vector<VstMidiEvent> input;
  for (const TKey& key : kKeys) {
    input.push_back(MidiEvent(kNoteOn | key.Channel, key.Note, key.Velocity, key.Delta));
  }
  return input;
}

std::vector<VstMidiEvent> KeysUp() {
  std::vector<VstMidiEvent> input;
  for (const TKey& key : kKeys) {
    const bool asNoteOn = key.Channel != 0;
    input.push_back(
        MidiEvent((asNoteOn ? kNoteOn : kNoteOff) | key.Channel, key.Note, 0, key.Delta));
  }
  return input;
}

std::filesystem::path GTemporaryRoot;

void RemoveTemporaryRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(GTemporaryRoot, ignored);
}

} // namespace

void Fail(const char* what) {
  std::fprintf(stderr, "krelto fuzz: %s\n", what);
  std::abort();
}

void TFuzzHost::PrepareDataRoot() {
  ::setenv(kSeedVariable, kFixedSeed, 0);
  if (const char* root = std::getenv(kDataRootVariable)) {
    std::error_code ignored; // a folder that cannot be made shows when the first input is written
    std::filesystem::create_directories(root, ignored);
    return;
  }
  GTemporaryRoot = std::filesystem::temp_directory_path() /
                   ("krelto-fuzz-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(GTemporaryRoot);
  std::atexit(RemoveTemporaryRoot);
  ::setenv(kDataRootVariable, GTemporaryRoot.c_str(), 1);
}

TFuzzHost& TFuzzHost::Instance() {
  static TFuzzHost host;
  return host;
}

TFuzzHost::TFuzzHost() {
  PrepareDataRoot();
  FDataRoot = std::getenv(kDataRootVariable);
  GHost = this;
  FEffect = CreatePluginEffect(&TFuzzHost::Callback);
  if (!FEffect) {
    Fail("the plugin could not be created");
  }
  FModule = dynamic_cast<TVSTPluginBase*>(TVSTModule::FromEffect(FEffect));
  FEffect->dispatcher(FEffect, effOpen, 0, 0, nullptr, 0);
  FEffect->dispatcher(FEffect, effSetSampleRate, 0, 0, nullptr, kSampleRate);
  FTime.sampleRate = kSampleRate;
}

TFuzzHost::~TFuzzHost() {
  FEffect->dispatcher(FEffect, effClose, 0, 0, nullptr, 0);
  GHost = nullptr;
}

VstIntPtr TFuzzHost::Callback(AEffect*, int32_t opcode, int32_t, VstIntPtr, void* ptr, float) {
  switch (opcode) {
  case audioMasterVersion:
    return kVstVersion;
  case audioMasterGetTime:
    return GHost ? reinterpret_cast<VstIntPtr>(&GHost->FTime) : 0;
  case audioMasterProcessEvents:
    if (GHost && ptr) {
      GHost->ReceiveMidi(*static_cast<const VstEvents*>(ptr));
    }
    return 1;
  default:
    return 0;
  }
}

std::vector<uint8_t> TFuzzHost::GetChunk() {
  void* data = nullptr;
  const VstIntPtr size = FEffect->dispatcher(FEffect, effGetChunk, 1, 0, &data, 0);
  if (size <= 0 || !data) {
    return {};
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

void TFuzzHost::SetChunk(std::span<const uint8_t> data) {
  // Hosts hand over their own buffer; a copy lets AddressSanitizer see reads past its end.
  std::vector<uint8_t> copy(data.begin(), data.end());
  FEffect->dispatcher(FEffect, effSetChunk, 1, static_cast<VstIntPtr>(copy.size()), copy.data(), 0);
}

void TFuzzHost::CheckStateRoundTrip() {
  // The first save may still carry what a load that failed half-way applied (a preset name the
  // load had no chance to clear); from the second save on, the state is one the plugin reached
  // by a complete load and must reproduce exactly.
  SetChunk(GetChunk());
  const std::vector<uint8_t> saved = GetChunk();
  if (saved.empty()) {
    Fail("the plugin saved no state");
  }
  SetChunk(saved);
  if (GetChunk() != saved) {
    Fail("a saved state does not load back to itself");
  }
}

void TFuzzHost::PlayPhrase() {
  // Stopped: notes keep the timing the keys gave them, on the plugin's own clock.
  FTime.flags = 0;
  ProcessBlock(KeysDown(), kShortBlock);
  ProcessLongBlocks();
  ProcessBlock(KeysUp(), kShortBlock);
  ProcessLongBlocks();

  // Playing from the start, with a release and a second press in the middle.
  FTime.flags = kVstTransportPlaying;
  FTime.samplePos = 0;
  ProcessBlock(KeysDown(), kShortBlock);
  ProcessLongBlocks();
  ProcessBlock(KeysUp(), kShortBlock);
  ProcessLongBlocks();
  ProcessBlock(KeysDown(), kShortBlock);
  ProcessBlock({}, kLongBlock);

  // A stop ends every note the plugin started, even those still waiting for their end delay and
  // those of keys still down; only the keys that pass through may still sound, one note each.
  FTime.flags = 0;
  ProcessBlock({}, kShortBlock);
  if (SoundingCount() > kKeyCount) {
    Fail("notes are still sounding after the transport stopped");
  }
  // A suspend silences the keys that pass through too.
  FEffect->dispatcher(FEffect, effMainsChanged, 0, 0, nullptr, 0);
  FEffect->dispatcher(FEffect, effMainsChanged, 0, 1, nullptr, 0);
  ProcessBlock({}, kShortBlock);
  if (SoundingCount() != 0) {
    Fail("a note is still sounding after a suspend");
  }
  // Releasing the keys afterwards must not bring anything back.
  ProcessBlock(KeysUp(), kShortBlock);
  ProcessBlock({}, kLongBlock);
  if (SoundingCount() != 0) {
    Fail("a note sounds after the keys were released behind a stop and a suspend");
  }
}

void TFuzzHost::ProcessLongBlocks() {
  for (int32_t i = 0; i < kLongBlocks; ++i) {
    ProcessBlock({}, kLongBlock);
  }
}

int32_t TFuzzHost::SoundingCount() const {
  int32_t total = 0;
  for (const auto& channel : FSounding) {
    for (const int32_t count : channel) {
      total += count;
    }
  }
  return total;
}

void TFuzzHost::ProcessBlock(const std::vector<VstMidiEvent>& input, int32_t frames) {
  if (!input.empty()) {
    std::vector<std::byte> block(sizeof(VstEvents) + input.size() * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(block.data());
    list->numEvents = static_cast<int32_t>(input.size());
    // The pointer array runs past its declared two entries, so it is filled through its address.
    auto* slots = reinterpret_cast<VstEvent**>(block.data() + offsetof(VstEvents, events));
    for (size_t i = 0; i < input.size(); ++i) {
      slots[i] = reinterpret_cast<VstEvent*>(const_cast<VstMidiEvent*>(&input[i]));
    }
    FEffect->dispatcher(FEffect, effProcessEvents, 0, 0, list, 0);
  }
  FLeft.resize(static_cast<size_t>(frames));
  FRight.resize(static_cast<size_t>(frames));
  float* outputs[] = {FLeft.data(), FRight.data()};
  FBlockFrames = frames;
  FEffect->processReplacing(FEffect, nullptr, outputs, frames);
  if (FTime.flags & kVstTransportPlaying) {
    FTime.samplePos += frames;
  }
}

void TFuzzHost::ReceiveMidi(const VstEvents& events) {
  VstEvent* const* slots = EventSlots(&events);
  int32_t previousDelta = 0;
  for (int32_t i = 0; i < events.numEvents; ++i) {
    const VstEvent* event = slots[i];
    if (!event || event->type != kVstMidiType || event->byteSize != kMidiEventByteSize) {
      Fail("the plugin sent an event that is not a MIDI event");
    }
    if (event->deltaFrames < 0 || event->deltaFrames >= FBlockFrames) {
      const std::string what = "the plugin sent an event at frame " +
                               std::to_string(event->deltaFrames) + " of a block of " +
                               std::to_string(FBlockFrames);
      Fail(what.c_str());
    }
    // Receivers that take the list as it comes would play a later event first.
    if (event->deltaFrames < previousDelta) {
      const std::string what = "the plugin sent an event at frame " +
                               std::to_string(event->deltaFrames) + " after one at frame " +
                               std::to_string(previousDelta);
      Fail(what.c_str());
    }
    previousDelta = event->deltaFrames;
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
    const auto status = static_cast<uint8_t>(midi->midiData[0]);
    const auto data1 = static_cast<uint8_t>(midi->midiData[1]);
    const auto data2 = static_cast<uint8_t>(midi->midiData[2]);
    if (!(status & kStatusBit) || data1 > kMaxDataByte || data2 > kMaxDataByte) {
      Fail("the plugin sent a malformed MIDI message");
    }
    // The list is in time order (checked above), and events of one frame act in list order, as
    // a synth applies them: so a retrigger's note-off before its note-on leaves the note on.
    int32_t& count = FSounding[status & kChannelMask][data1];
    const uint8_t kind = status & kKindMask;
    if (kind == kNoteOn && data2 > 0) {
      ++count;
    } else if ((kind == kNoteOff || kind == kNoteOn) && count > 0) {
      --count;
    }
  }
}

} // namespace krelto::fuzz
