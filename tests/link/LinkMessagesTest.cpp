/*
 * Tests the link's message codec and its byte queue. A table with one message of each kind is
 * encoded, decoded and encoded again, to show that fields and bytes survive the round trip. Cut,
 * extended, out-of-range and random inputs show that the encoder and decoder refuse whatever they
 * cannot carry exactly. An allocation counter shows that decoding, and encoding into a fixed
 * buffer, never touch the heap. Setup parts must carry a whole setup in small messages, and
 * TLinkQueue must hand back whole messages in order through a wrapping ring.
 */
#include "link/LinkMessages.h"
#include "link/LinkQueue.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace krelto {
namespace {

using K = TLinkKind;

// Marks the current test failed, naming the kind, when the encoder refuses, but still returns the
// bytes so the caller can go on. For a refused message those bytes are empty, as the range test
// below requires of AppendLinkMessage.
std::vector<uint8_t> Encode(const TLinkMessage& m) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(AppendLinkMessage(m, bytes)) << int(m.Kind);
  return bytes;
}

// Fills text slots from index 0 in the order given; slots after the last text keep the value they
// had in m.
TLinkMessage WithTexts(TLinkMessage m, std::initializer_list<std::string_view> texts) {
  size_t i = 0;
  for (std::string_view t : texts)
    m.Texts[i++] = t;
  return m;
}

TLinkMessage WithPairs(TLinkMessage m, const std::vector<uint8_t>& pairs) {
  m.Pairs = pairs;
  return m;
}

TLinkMessage WithBytes(TLinkMessage m, const std::vector<uint8_t>& bytes) {
  m.Bytes = bytes;
  return m;
}

// Pairs of note and position bytes; -24 is stored as its two's-complement byte. It sits at the low
// edge, since -25 is refused below. Positions 0, 1 and 4 are accepted, while position 5 is
// refused.
const std::vector<uint8_t> kChordPairs = {static_cast<uint8_t>(-24), 0, 4, 1, 35, 4};
// Also pairs; 127 is the top of the MIDI controller range, since SetCC with 128 is refused below.
const std::vector<uint8_t> kMappingPairs = {0, 1, 29, 127};
// Includes 0 and 255 so that the whole byte range is carried unchanged.
const std::vector<uint8_t> kChunkBytes = {'C', 'c', 'n', 'K', 0, 1, 2, 255};

// One message of every kind, with values at the edges of their ranges.
std::vector<TLinkMessage> EveryKind() {
  // The round-trip test counts the distinct kinds in this table, so adding a kind without adding
  // an entry here fails that test.
  return {
      LinkMessage(K::Hello, {kLinkProtocol}),
      LinkMessage(K::Goodbye),
      LinkMessage(K::ParameterBegin, {0}),
      ParameterMessage(K::ParameterSet, 29, -100.0f),
      LinkMessage(K::ParameterEnd, {29}),
      LinkMessage(K::EditBegin, {std::numeric_limits<int32_t>::max()}),
      LinkMessage(K::EditEnd, {0}),
      LinkMessage(K::PreviewTriggerOn, {127}),
      LinkMessage(K::PreviewTriggerOff, {0}),
      LinkMessage(K::PlayNoteOn, {60, 1}),
      LinkMessage(K::PlayNoteOff, {60}),
      LinkMessage(K::LearnStart, {3}),
      LinkMessage(K::LearnCancel),
      LinkMessage(K::LearnParameter, {7}),
      LinkMessage(K::SetCC, {7, 127}),
      LinkMessage(K::RemoveCC, {7}),
      LinkMessage(K::TouchParameter, {3}),
      WithTexts(LinkMessage(K::LoadPresetFile), {"/home/u/Krelto/Presets/Ä b.quorvel4p"}),
      WithTexts(LinkMessage(K::SavePresetFile), {"Strums"}),
      LinkMessage(K::LoadInitPreset),
      WithBytes(LinkMessage(K::LoadChunk), kChunkBytes),
      LinkMessage(K::RequestChunk),
      WithTexts(LinkMessage(K::SetPresetName), {""}),
      LinkMessage(K::NotifyHostOfChange),
      LinkMessage(K::SetStyle, {4}),
      LinkMessage(K::SetLowestOctave, {-2}),
      WithPairs(WithTexts(LinkMessage(K::TriggerPart, {11, -1}), {"m7b5"}), kChordPairs),
      LinkMessage(K::OctavesPart, {0, 10, -5, 5, 0, 1}),
      WithTexts(LinkMessage(K::ScalePart, {std::numeric_limits<int32_t>::min(), 11}), {"Dorian"}),
      LinkMessage(K::OptionsPart, {1, 0, 1, 0, 1, 11}),
      WithTexts(LinkMessage(K::Facts, {kLinkProtocol}), {"Krelto", "2.0.0", "/d/", "/d/P/", "g"}),
      ParameterMessage(K::ParameterValue, 0, 1000.0f),
      LinkMessage(K::SetupBegin, {5, 4}),
      LinkMessage(K::SetupEnd, {5}),
      WithPairs(LinkMessage(K::CCMapping), kMappingPairs),
      LinkMessage(K::LearnState, {1, -1}),
      LinkMessage(K::NoteAdded, {48, 52, 100, 4}),
      LinkMessage(K::NoteRemoved, {48}),
      LinkMessage(K::NotesCleared),
      LinkMessage(K::KeyPressed, {0}),
      LinkMessage(K::KeyReleased, {11}),
      LinkMessage(K::LearnedOctave, {10}),
      WithTexts(LinkMessage(K::Info), {"MIDI Learn: Move MIDI controller"}),
      WithTexts(LinkMessage(K::Message, {1, 4}), {"Load Preset", "Error loading preset."}),
      WithTexts(LinkMessage(K::PresetName), {"Init"}),
      LinkMessage(K::Settings, {0, -1}),
      WithBytes(LinkMessage(K::Chunk), kChunkBytes),
  };
}

TEST(LinkMessages, EveryKindRoundTripsToTheSameFieldsAndBytes) {
  std::set<int> kinds;
  for (const TLinkMessage& m : EveryKind()) {
    const std::vector<uint8_t> bytes = Encode(m);
    const std::optional<TLinkMessage> back = DecodeLinkMessage(bytes);
    ASSERT_TRUE(back) << "kind " << int(m.Kind);
    EXPECT_EQ(back->Kind, m.Kind);
    EXPECT_EQ(back->Ints, m.Ints) << "kind " << int(m.Kind);
    // Compares bit patterns rather than floats, so a value that comes back as a different bit
    // pattern but compares equal as a float, such as -0.0 for 0.0, still fails.
    EXPECT_EQ(std::bit_cast<uint32_t>(back->Value), std::bit_cast<uint32_t>(m.Value));
    EXPECT_EQ(back->Texts, m.Texts) << "kind " << int(m.Kind);
    EXPECT_TRUE(std::ranges::equal(back->Pairs, m.Pairs)) << "kind " << int(m.Kind);
    EXPECT_TRUE(std::ranges::equal(back->Bytes, m.Bytes)) << "kind " << int(m.Kind);
    // Re-encoding the decoded message must give the same bytes: each message has exactly one
    // encoding.
    EXPECT_EQ(Encode(*back), bytes);
    kinds.insert(int(m.Kind));
  }
  // Kind 0 is not a message (the decoder refuses it below), so valid kinds run from 1 to Count -
  // 1.
  EXPECT_EQ(kinds.size(), size_t(K::Count) - 1) << "a kind is missing from the table";
}

TEST(LinkMessages, EveryCutOrExtendedMessageIsRefused) {
  for (const TLinkMessage& m : EveryKind()) {
    const std::vector<uint8_t> bytes = Encode(m);
    // Every strict prefix is refused, the empty one included, and so is one trailing byte. A
    // message's length therefore follows from its contents alone, and a short or overlong read
    // cannot be mistaken for a message.
    for (size_t n = 0; n < bytes.size(); ++n)
      EXPECT_FALSE(DecodeLinkMessage(std::span(bytes).first(n))) << int(m.Kind) << " cut at " << n;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(DecodeLinkMessage(longer)) << int(m.Kind);
  }
}

TEST(LinkMessages, ValuesOutsideTheirRangesAreRefusedBothWays) {
  const std::vector<uint8_t> badPosition = {0, 5};           // note position 5
  const std::vector<uint8_t> tooLowNote = {uint8_t(-25), 0}; // below the chord keyboard
  const std::vector<uint8_t> oddPairs = {0};
  // Each entry is one step outside a range the encoder checks, or carries a field its kind does
  // not have.
  const std::vector<TLinkMessage> bad = {
      LinkMessage(K::ParameterBegin, {30}),
      LinkMessage(K::ParameterBegin, {-1}),
      ParameterMessage(K::ParameterSet, 0, std::numeric_limits<float>::quiet_NaN()),
      ParameterMessage(K::ParameterValue, 0, std::numeric_limits<float>::infinity()),
      LinkMessage(K::PreviewTriggerOn, {128}),
      LinkMessage(K::PlayNoteOn, {60, 0}),
      LinkMessage(K::LearnStart, {0}),
      LinkMessage(K::SetCC, {0, 128}),
      LinkMessage(K::EditBegin, {-1}),
      LinkMessage(K::SetStyle, {5}),
      LinkMessage(K::OctavesPart, {0, 11, 0, 0, 0, 0}),
      LinkMessage(K::OctavesPart, {0, 10, 6, 0, 0, 0}),
      LinkMessage(K::OptionsPart, {2, 0, 0, 0, 0, 0}),
      LinkMessage(K::TriggerPart, {12, 0}),
      LinkMessage(K::TriggerPart, {0, 12}),
      WithPairs(LinkMessage(K::TriggerPart, {0, 0}), badPosition),
      WithPairs(LinkMessage(K::TriggerPart, {0, 0}), tooLowNote),
      WithPairs(LinkMessage(K::TriggerPart, {0, 0}), oddPairs),
      WithPairs(LinkMessage(K::Hello, {1}), kMappingPairs), // pairs on a kind without them
      WithBytes(LinkMessage(K::Hello, {1}), kChunkBytes),   // bytes likewise
      LinkMessage(K::Count),
  };
  for (const TLinkMessage& m : bad) {
    std::vector<uint8_t> out;
    EXPECT_FALSE(AppendLinkMessage(m, out)) << int(m.Kind);
    // A refused message leaves the output untouched: nothing partial is ever appended.
    EXPECT_TRUE(out.empty());
  }
  // The same values written by hand: the decoder refuses them too.
  const uint8_t previewTooHigh[] = {uint8_t(K::PreviewTriggerOn), 128, 0, 0, 0};
  // Count and 0 bracket the valid kinds from above and below.
  const uint8_t unknownKind[] = {uint8_t(K::Count)};
  const uint8_t kindZero[] = {0};
  for (std::span<const uint8_t> bytes :
       {std::span<const uint8_t>(previewTooHigh), std::span<const uint8_t>(unknownKind),
        std::span<const uint8_t>(kindZero)})
    EXPECT_FALSE(DecodeLinkMessage(bytes));
}

// Whatever random bytes decode to is a valid message whose own bytes are those bytes.
TEST(LinkMessages, RandomBytesDecodeOnlyToCanonicalMessages) {
  // The fixed seed makes every run test the same 20000 inputs. Lengths run from 0 to 23, and three
  // bytes in four are zero, with the rest below 48. This keeps kind bytes and small values common
  // enough that some inputs decode.
  std::mt19937 random(11);
  int decoded = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint8_t> bytes(random() % 24);
    for (uint8_t& b : bytes)
      b = static_cast<uint8_t>(random() % 4 == 0 ? random() % 48 : 0);
    if (const std::optional<TLinkMessage> m = DecodeLinkMessage(bytes)) {
      ++decoded;
      // Any accepted input must be exactly the encoding of what it decodes to, so no two byte
      // strings decode to the same message.
      EXPECT_EQ(Encode(*m), bytes);
    }
  }
  // Without at least one decode, the loop above would check nothing.
  EXPECT_GT(decoded, 0); // the generator does reach valid messages
}

TEST(LinkMessages, DecodingAndEncodingIntoABufferNeverAllocate) {
  // The inputs are encoded before the counter starts, because Encode builds a vector, which
  // allocates.
  std::vector<std::vector<uint8_t>> encoded;
  for (const TLinkMessage& m : EveryKind())
    encoded.push_back(Encode(m));
  std::array<uint8_t, 256> buffer{};
  test::TAllocationCounter counter;
  for (const std::vector<uint8_t>& bytes : encoded) {
    const std::optional<TLinkMessage> m = DecodeLinkMessage(bytes);
    ASSERT_TRUE(m);
    // Encodes into the 256-byte stack buffer rather than into a vector, so that any allocation
    // counted comes from the codec itself.
    EncodeLinkMessage(*m, buffer);
  }
  EXPECT_EQ(counter.Count(), 0);
}

// Builds the largest setup there is: every trigger holds every chord note from kMinChordNote to
// kMaxChordNote, with positions spread by (note + 30) % kNotePositionCount and a non-ASCII chord
// ID. Other options are set away from their defaults, so a dropped field would show.
TEST(LinkMessages, SetupPartsCarryAWholeSetupThatFitsSmallMessages) {
  TKreltoSetup setup;
  for (int32_t t = 0; t < kTriggerCount; ++t) {
    setup.Triggers[t].RootNote = t;
    setup.Triggers[t].SetChordID("ÄÖÜabc");
    for (int32_t note = kMinChordNote; note <= kMaxChordNote; ++note) // the largest chord
      setup.Triggers[t].ChordNotes.Append(note, (note + 30) % kNotePositionCount);
  }
  setup.OctaveRangeFrom = 2;
  setup.OctaveRangeTo = 7;
  setup.TransposeOctaveBelow = -3;
  setup.FollowTriggerNotes = false;
  setup.ScaleTemplateName = "Harmonic Minor";
  setup.ScaleTemplateIndex = 9;
  setup.Tonic = 4;
  setup.EasyMode = false;
  setup.NoteSetup.RelativeTiming = true;
  setup.Triggers.SelectedIndex = 6;

  TKreltoSetup copy;
  for (const std::vector<uint8_t>& part : EncodeSetupParts(setup)) {
    EXPECT_LE(part.size(), kMaxSmallMessage);
    const std::optional<TLinkMessage> m = DecodeLinkMessage(part);
    ASSERT_TRUE(m);
    EXPECT_TRUE(ApplySetupPart(*m, copy));
  }
  // Comparing the encoded parts covers every field the parts carry, without needing an equality
  // operator on the setup.
  EXPECT_EQ(EncodeSetupParts(copy), EncodeSetupParts(setup));
  EXPECT_EQ(copy.Triggers[3].ChordNotes, setup.Triggers[3].ChordNotes);
  EXPECT_EQ(copy.ScaleTemplateName, "Harmonic Minor");
  EXPECT_TRUE(copy.NoteSetup.RelativeTiming.Load());
}

TEST(LinkQueue, CarriesWholeMessagesInOrderAndRefusesWhatDoesNotFit) {
  TLinkQueue<64> queue;
  std::vector<uint8_t> out;
  // Message a has length round % 17, so lengths range from 0 to 16, an empty message included.
  // Forty rounds through 64 bytes pass the end of the ring many times.
  for (int round = 0; round < 40; ++round) { // wraps around the ring many times
    const std::vector<uint8_t> a(static_cast<size_t>(round % 17), uint8_t(round));
    const std::vector<uint8_t> b = {uint8_t(round + 1)};
    ASSERT_TRUE(queue.Push(a));
    ASSERT_TRUE(queue.Push(b));
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out, a);
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out, b);
    EXPECT_FALSE(queue.Pop(out));
  }
  // The loop leaves the queue empty. As the 44 and 24 show, each message takes four bytes beyond
  // its contents.
  const std::vector<uint8_t> big(40, 1);
  ASSERT_TRUE(queue.Push(big));
  // A message that does not fit is refused outright, not split.
  EXPECT_FALSE(queue.Push(std::vector<uint8_t>(20, 2))); // 44 + 24 > 64: refused whole
  ASSERT_TRUE(queue.Pop(out));
  EXPECT_EQ(out, big);
  EXPECT_FALSE(queue.Pop(out));
}

} // namespace
} // namespace krelto
