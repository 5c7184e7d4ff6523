/*
 * Turns link messages into bytes and back, checking each against a per-kind schema, and converts
 * the setup to and from its part messages. A constexpr table indexed by the kind byte says which
 * fields a kind carries and the range of each. DecodeLinkMessage reads fields with TReader in the
 * table's order and then runs Conforms. EncodedSize runs Conforms first, so EncodeLinkMessage and
 * AppendLinkMessage write only conforming messages, through TWriter. The part builders fill a
 * TLinkMessage from a TKreltoSetup, EncodeSetupParts serialises all of them, and ApplySetupPart
 * writes a decoded part back into a setup.
 */
#include "link/LinkMessages.h"

#include "Units/QvlBytes.h"
#include "Units/QvlMessageTypes.h"
#include "Units/QvlSkins.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace krelto {

namespace {

// Inclusive on both ends: {0, 1} holds 0 and 1.
struct TRange {
  int32_t Min;
  int32_t Max;
  constexpr bool Holds(int64_t v) const noexcept { return v >= Min && v <= Max; }
};

// What one kind carries and the values each field may take.
struct TSchema {
  // How many of Ints are checked, decoded and encoded; a message's later Ints are ignored.
  uint8_t IntCount = 0;
  std::array<TRange, TLinkMessage::kMaxInts> Ints{};
  bool HasValue = false;
  uint8_t TextCount = 0;
  // Longest text in bytes; the same limit applies to each of the TextCount texts, and every value
  // used here fits the 16-bit length prefix.
  uint16_t MaxText = 0;
  // Most pairs allowed; 0 means the kind has no pair field at all, not even a count byte.
  uint8_t MaxPairs = 0;
  TRange PairFirst{0, 0};
  TRange PairSecond{0, 0};
  uint32_t MaxBytes = 0; // 0: no bytes field
};

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr TRange kNote{0, kMaxMidiNote};
constexpr TRange kParameter{0, kParameterCount - 1};
constexpr TRange kFlag{0, 1};
constexpr TRange kPitchClass{0, kTriggerCount - 1};
constexpr TRange kSequence{0, kIntMax};
constexpr TRange kOctave{0, kMaxRawOctave};
constexpr TRange kTranspose{-kMaxTransposeOctaves, kMaxTransposeOctaves};
constexpr TRange kLearnMode{0, 3};
constexpr TRange kController{0, 127};
constexpr uint16_t kMaxPath = 4096;
constexpr uint16_t kMaxName = 1024;
constexpr uint16_t kMaxText = 16384;
// A host chunk: far beyond any setup, small enough that garbage cannot ask for a vast buffer.
constexpr uint32_t kMaxChunk = 1u << 20;

// Builds a schema with only integer fields, one range per integer in order; the With helpers take
// a schema by value and add one more kind of field.
constexpr TSchema Ints(std::initializer_list<TRange> ranges) {
  TSchema s;
  for (TRange r : ranges)
    s.Ints[s.IntCount++] = r;
  return s;
}
constexpr TSchema WithValue(TSchema s) {
  s.HasValue = true;
  return s;
}
constexpr TSchema WithTexts(TSchema s, uint8_t count, uint16_t max) {
  s.TextCount = count;
  s.MaxText = max;
  return s;
}
constexpr TSchema WithPairs(TSchema s, uint8_t max, TRange first, TRange second) {
  s.MaxPairs = max;
  s.PairFirst = first;
  s.PairSecond = second;
  return s;
}
constexpr TSchema WithBytes(TSchema s, uint32_t max) {
  s.MaxBytes = max;
  return s;
}

// One slot per kind value, including slot 0, which no kind uses and SchemaOf refuses.
constexpr size_t kKindCount = static_cast<size_t>(TLinkKind::Count);

// Kinds not assigned here keep the default schema, which has no fields, so their bytes are the
// kind byte alone (Goodbye, LearnCancel, RequestChunk and the like).
constexpr std::array<TSchema, kKindCount> MakeSchemas() {
  using K = TLinkKind;
  std::array<TSchema, kKindCount> s{};
  auto at = [&s](K kind) -> TSchema& { return s[static_cast<size_t>(kind)]; };
  at(K::Hello) = Ints({kSequence});
  at(K::ParameterBegin) = Ints({kParameter});
  at(K::ParameterSet) = WithValue(Ints({kParameter}));
  at(K::ParameterEnd) = Ints({kParameter});
  at(K::EditBegin) = Ints({kSequence});
  at(K::EditEnd) = Ints({kSequence});
  at(K::PreviewTriggerOn) = Ints({kNote});
  at(K::PreviewTriggerOff) = Ints({kNote});
  at(K::PlayNoteOn) = Ints({kNote, {1, 127}});
  at(K::PlayNoteOff) = Ints({kNote});
  at(K::LearnStart) = Ints({{1, 3}});
  at(K::LearnParameter) = Ints({kParameter});
  at(K::SetCC) = Ints({kParameter, kController});
  at(K::RemoveCC) = Ints({kParameter});
  at(K::TouchParameter) = Ints({kParameter});
  at(K::LoadPresetFile) = WithTexts({}, 1, kMaxPath);
  at(K::SavePresetFile) = WithTexts({}, 1, kMaxName);
  at(K::LoadChunk) = WithBytes({}, kMaxChunk);
  at(K::SetPresetName) = WithTexts({}, 1, kMaxName);
  at(K::SetStyle) = Ints({{0, kStyleCount - 1}});
  at(K::SetLowestOctave) = Ints({{-2, 0}});
  // Trigger index, root (from kUnassignedRoot up to the last trigger), a chord ID text of up to 64
  // bytes, and one pair per chord note: the note in the chord-note range and its position in the
  // note-position range.
  at(K::TriggerPart) =
      WithPairs(WithTexts(Ints({kPitchClass, {kUnassignedRoot, kTriggerCount - 1}}), 1, 64),
                kMaxChordNote - kMinChordNote + 1, {kMinChordNote, kMaxChordNote},
                {kMinNotePosition, kMaxNotePosition});
  at(K::OctavesPart) = Ints({kOctave, kOctave, kTranspose, kTranspose, kTranspose, kFlag});
  // Stored presets may carry any template index: it names a library entry that may be gone.
  at(K::ScalePart) = WithTexts(Ints({{kIntMin, kIntMax}, kPitchClass}), 1, kMaxText);
  at(K::OptionsPart) = Ints({kFlag, kFlag, kFlag, kFlag, kFlag, kPitchClass});
  at(K::Facts) = WithTexts(Ints({kSequence}), 5, kMaxPath);
  at(K::ParameterValue) = WithValue(Ints({kParameter}));
  at(K::SetupBegin) = Ints({kSequence, kSequence});
  at(K::SetupEnd) = Ints({kSequence});
  // Up to 128 pairs, which is 256 bytes after the count byte.
  at(K::CCMapping) = WithPairs({}, 128, kParameter, kController);
  at(K::LearnState) = Ints({kLearnMode, {-1, kParameterCount - 1}});
  at(K::NoteAdded) = Ints({kNote, kNote, {0, 127}, {kMinNotePosition, kMaxNotePosition}});
  at(K::NoteRemoved) = Ints({kNote});
  at(K::KeyPressed) = Ints({kNote});
  at(K::KeyReleased) = Ints({kNote});
  at(K::LearnedOctave) = Ints({kOctave});
  at(K::Info) = WithTexts({}, 1, kMaxText);
  at(K::Message) =
      WithTexts(Ints({{0, static_cast<int32_t>(TMessageKind::Custom)}, {0, 0xFFFF}}), 2, kMaxText);
  at(K::PresetName) = WithTexts({}, 1, kMaxName);
  at(K::Settings) = Ints({{0, kStyleCount - 1}, {-2, 0}});
  at(K::Chunk) = WithBytes({}, kMaxChunk);
  return s;
}
// Built at compile time, so decoding never builds the table.
constexpr std::array<TSchema, kKindCount> kSchemas = MakeSchemas();

// Null for 0 and for bytes at or past Count, so an unknown kind byte is refused before any field
// is read.
const TSchema* SchemaOf(uint8_t kind) noexcept {
  if (kind == 0 || kind >= kKindCount)
    return nullptr;
  return &kSchemas[kind];
}

// Checks only the fields the schema declares; texts past TextCount are neither checked nor
// encoded. A pair field must hold whole pairs, so an odd byte count is refused. Kinds without a
// bytes field must carry an empty Bytes, since their MaxBytes is 0.
bool Conforms(const TLinkMessage& m, const TSchema& s) noexcept {
  for (size_t i = 0; i < s.IntCount; ++i)
    if (!s.Ints[i].Holds(m.Ints[i]))
      return false;
  // NaN and infinities are refused only for kinds that carry a float.
  if (s.HasValue && !std::isfinite(m.Value))
    return false;
  for (size_t i = 0; i < s.TextCount; ++i)
    if (m.Texts[i].size() > s.MaxText)
      return false;
  if (m.Pairs.size() % 2 != 0 || m.PairCount() > s.MaxPairs)
    return false;
  for (size_t i = 0; i < m.PairCount(); ++i)
    if (!s.PairFirst.Holds(m.PairFirst(i)) || !s.PairSecond.Holds(m.PairSecond(i)))
      return false;
  return m.Bytes.size() <= s.MaxBytes;
}

// Reads forward through a byte span; each read either takes all the bytes it needs and advances,
// or returns false and leaves the position where it was.
class TReader {
 public:
  explicit TReader(std::span<const uint8_t> bytes) noexcept : FBytes(bytes) {}
  bool Take(size_t n, std::span<const uint8_t>& out) noexcept {
    // Compares the bytes left with n rather than adding n to FPos, so a huge length from garbage,
    // such as 0xFFFFFFFF, cannot overflow; FPos never passes the end, so the subtraction never
    // wraps.
    if (FBytes.size() - FPos < n)
      return false;
    out = FBytes.subspan(FPos, n);
    FPos += n;
    return true;
  }
  bool U32(uint32_t& out) noexcept {
    std::span<const uint8_t> b;
    if (!Take(kLE32Size, b))
      return false;
    out = LoadLE32(b);
    return true;
  }
  bool U16(uint16_t& out) noexcept {
    std::span<const uint8_t> b;
    if (!Take(2, b))
      return false;
    // Little-endian: bytes 0x34 0x12 give 0x1234.
    out = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool U8(uint8_t& out) noexcept {
    std::span<const uint8_t> b;
    if (!Take(1, b))
      return false;
    out = b[0];
    return true;
  }
  bool AtEnd() const noexcept { return FPos == FBytes.size(); }

 private:
  std::span<const uint8_t> FBytes;
  size_t FPos = 0;
};

// Writes forward into a span without bounds checks; callers size the span with EncodedSize first.
class TWriter {
 public:
  explicit TWriter(std::span<uint8_t> out) noexcept : FOut(out) {}
  void Put(std::span<const uint8_t> bytes) noexcept {
    if (bytes.empty())
      return; // an empty text or byte field may have no storage at all: memcpy must not see it
    std::memcpy(FOut.data() + FPos, bytes.data(), bytes.size());
    FPos += bytes.size();
  }
  void U8(uint8_t v) noexcept { FOut[FPos++] = v; }
  void U16(uint16_t v) noexcept {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) noexcept {
    StoreLE32(FOut.subspan(FPos), v);
    FPos += kLE32Size;
  }
  size_t Size() const noexcept { return FPos; }

 private:
  std::span<uint8_t> FOut;
  size_t FPos = 0;
};

// Views the text's characters as bytes without copying; the result is valid only while the text's
// storage is.
std::span<const uint8_t> AsBytes(std::string_view text) noexcept {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace

// Fields are read in the fixed order kind, ints, float, texts, pairs, bytes, each only if the
// schema has it; texts, pairs and bytes end up as views into `bytes`. The range checks run last,
// together with the check that nothing follows.
std::optional<TLinkMessage> DecodeLinkMessage(std::span<const uint8_t> bytes) noexcept {
  TReader reader(bytes);
  uint8_t kind = 0;
  if (!reader.U8(kind))
    return std::nullopt;
  const TSchema* schema = SchemaOf(kind);
  if (!schema)
    return std::nullopt;
  TLinkMessage m;
  m.Kind = static_cast<TLinkKind>(kind);
  for (size_t i = 0; i < schema->IntCount; ++i) {
    uint32_t v = 0;
    if (!reader.U32(v))
      return std::nullopt;
    // The unsigned word converts to int32_t by two's complement, so 0xFFFFFFFF decodes as -1.
    m.Ints[i] = static_cast<int32_t>(v);
  }
  if (schema->HasValue) {
    uint32_t v = 0;
    if (!reader.U32(v))
      return std::nullopt;
    m.Value = std::bit_cast<float>(v);
  }
  for (size_t i = 0; i < schema->TextCount; ++i) {
    uint16_t length = 0;
    std::span<const uint8_t> text;
    if (!reader.U16(length) || !reader.Take(length, text))
      return std::nullopt;
    m.Texts[i] = {reinterpret_cast<const char*>(text.data()), text.size()};
  }
  if (schema->MaxPairs > 0) {
    uint8_t count = 0;
    // A count byte of at most 255 asks for at most 510 bytes; Conforms then applies the kind's own
    // MaxPairs.
    if (!reader.U8(count) || !reader.Take(size_t{count} * 2, m.Pairs))
      return std::nullopt;
  }
  if (schema->MaxBytes > 0) {
    uint32_t length = 0;
    if (!reader.U32(length) || !reader.Take(length, m.Bytes))
      return std::nullopt;
  }
  if (!reader.AtEnd() || !Conforms(m, *schema))
    return std::nullopt;
  return m;
}

// Zero is never a real size, since the kind byte alone is one byte, so it marks a refused message.
// Example: a ScalePart named "Minor" needs 1 + 2 * 4 + (2 + 5) = 16 bytes; a TriggerPart with
// three chord notes and a four-byte chord ID needs 1 + 8 + (2 + 4) + (1 + 6) = 22.
size_t EncodedSize(const TLinkMessage& m) noexcept {
  const TSchema* schema = SchemaOf(static_cast<uint8_t>(m.Kind));
  if (!schema || !Conforms(m, *schema))
    return 0;
  size_t size = 1 + kLE32Size * schema->IntCount + (schema->HasValue ? kLE32Size : 0);
  for (size_t i = 0; i < schema->TextCount; ++i)
    size += 2 + m.Texts[i].size();
  if (schema->MaxPairs > 0)
    size += 1 + m.Pairs.size();
  if (schema->MaxBytes > 0)
    size += kLE32Size + m.Bytes.size();
  return size;
}

size_t EncodeLinkMessage(const TLinkMessage& m, std::span<uint8_t> out) noexcept {
  const size_t size = EncodedSize(m);
  if (size == 0 || size > out.size())
    return 0;
  // EncodedSize returned nonzero, so the schema exists.
  const TSchema& schema = *SchemaOf(static_cast<uint8_t>(m.Kind));
  TWriter writer(out);
  writer.U8(static_cast<uint8_t>(m.Kind));
  for (size_t i = 0; i < schema.IntCount; ++i)
    writer.U32(static_cast<uint32_t>(m.Ints[i]));
  if (schema.HasValue)
    writer.U32(std::bit_cast<uint32_t>(m.Value));
  for (size_t i = 0; i < schema.TextCount; ++i) {
    // Conforms kept each text at or under its MaxText, never more than 16384, so the 16-bit length
    // never truncates.
    writer.U16(static_cast<uint16_t>(m.Texts[i].size()));
    writer.Put(AsBytes(m.Texts[i]));
  }
  if (schema.MaxPairs > 0) {
    // PairCount is at most MaxPairs, a uint8_t, so the count fits its byte.
    writer.U8(static_cast<uint8_t>(m.PairCount()));
    writer.Put(m.Pairs);
  }
  if (schema.MaxBytes > 0) {
    writer.U32(static_cast<uint32_t>(m.Bytes.size()));
    writer.Put(m.Bytes);
  }
  return writer.Size();
}

// Grows `out` by exactly the encoded size and encodes into the new tail, so the encode cannot run
// short; on refusal `out` is left as it was.
bool AppendLinkMessage(const TLinkMessage& message, std::vector<uint8_t>& out) {
  const size_t size = EncodedSize(message);
  if (size == 0)
    return false;
  const size_t at = out.size();
  out.resize(at + size);
  EncodeLinkMessage(message, std::span(out).subspan(at));
  return true;
}

// Integers beyond Ints.size() are dropped; unlisted ones stay 0, and Value, texts, pairs and bytes
// stay empty.
TLinkMessage LinkMessage(TLinkKind kind, std::initializer_list<int32_t> ints) noexcept {
  TLinkMessage m;
  m.Kind = kind;
  size_t i = 0;
  for (int32_t v : ints)
    if (i < m.Ints.size())
      m.Ints[i++] = v;
  return m;
}

TLinkMessage ParameterMessage(TLinkKind kind, int32_t index, float value) noexcept {
  TLinkMessage m = LinkMessage(kind, {index});
  m.Value = value;
  return m;
}

bool IsSetupPart(TLinkKind kind) noexcept {
  return kind == TLinkKind::TriggerPart || kind == TLinkKind::OctavesPart ||
         kind == TLinkKind::ScalePart || kind == TLinkKind::OptionsPart;
}

// Clears `store` and fills it with the pairs the message then views, so `store` must outlive the
// message and stay untouched until the message is encoded.
TLinkMessage TriggerPartMessage(int32_t index, const TTriggerItem& trigger,
                                std::vector<uint8_t>& store) {
  store.clear();
  for (const TChordNote& note : trigger.ChordNotes) {
    // Goes through int8_t so a negative chord note keeps its two's-complement byte: -3 becomes
    // 0xFD, which PairFirst reads back as -3.
    store.push_back(static_cast<uint8_t>(static_cast<int8_t>(note.Note)));
    store.push_back(static_cast<uint8_t>(note.NotePosition()));
  }
  TLinkMessage m = LinkMessage(TLinkKind::TriggerPart, {index, trigger.RootNote});
  m.Texts[0] = trigger.ChordID();
  m.Pairs = store;
  return m;
}

TLinkMessage OctavesPartMessage(const TKreltoSetup& setup) {
  TLinkMessage m = LinkMessage(TLinkKind::OctavesPart);
  // The order must match the OctavesPart schema and ApplySetupPart: two octaves, three transposes,
  // then the follow flag as 0 or 1.
  m.Ints = {setup.OctaveRangeFrom,      setup.OctaveRangeTo,
            setup.TransposeOctave,      setup.TransposeOctaveAbove,
            setup.TransposeOctaveBelow, setup.FollowTriggerNotes ? 1 : 0};
  return m;
}

TLinkMessage ScalePartMessage(const TKreltoSetup& setup) {
  TLinkMessage m = LinkMessage(TLinkKind::ScalePart, {setup.ScaleTemplateIndex, setup.Tonic});
  m.Texts[0] = setup.ScaleTemplateName;
  return m;
}

TLinkMessage OptionsPartMessage(const TKreltoSetup& setup) {
  const TNoteSetup& notes = setup.NoteSetup;
  TLinkMessage m = LinkMessage(TLinkKind::OptionsPart);
  m.Ints = {setup.ShowTimingVelocity ? 1 : 0,          setup.EasyMode ? 1 : 0,
            notes.RandomNoteAssignment.Load() ? 1 : 0, notes.RelativeTiming.Load() ? 1 : 0,
            notes.SameRandomVelocity.Load() ? 1 : 0,   setup.Triggers.SelectedIndex};
  return m;
}

// One reused `pairs` buffer is enough because each trigger message is copied into its part's bytes
// before the next call clears the buffer. A part whose values break its kind's ranges is left as
// an empty byte vector.
TSetupParts EncodeSetupParts(const TKreltoSetup& setup) {
  TSetupParts parts;
  std::vector<uint8_t> pairs;
  for (int32_t i = 0; i < kTriggerCount; ++i)
    AppendLinkMessage(TriggerPartMessage(i, setup.Triggers[i], pairs), parts[size_t(i)]);
  AppendLinkMessage(OctavesPartMessage(setup), parts[kTriggerCount]);
  AppendLinkMessage(ScalePartMessage(setup), parts[kTriggerCount + 1]);
  AppendLinkMessage(OptionsPartMessage(setup), parts[kTriggerCount + 2]);
  return parts;
}

// Indexes the triggers by Int(0) without a check, so the message must already satisfy its kind's
// ranges, as any message from DecodeLinkMessage does.
bool ApplySetupPart(const TLinkMessage& m, TKreltoSetup& setup) {
  switch (m.Kind) {
  case TLinkKind::TriggerPart: {
    TTriggerItem& trigger = setup.Triggers[m.Int(0)];
    trigger.RootNote = m.Int(1);
    trigger.SetChordID(m.Texts[0]);
    trigger.ChordNotes.Clear();
    for (size_t i = 0; i < m.PairCount(); ++i)
      if (trigger.ChordNotes.IndexOfNote(m.PairFirst(i)) < 0) // a chord holds each note once
        trigger.ChordNotes.Append(m.PairFirst(i), m.PairSecond(i));
    return true;
  }
  case TLinkKind::OctavesPart:
    setup.OctaveRangeFrom = m.Int(0);
    setup.OctaveRangeTo = m.Int(1);
    setup.TransposeOctave = m.Int(2);
    setup.TransposeOctaveAbove = m.Int(3);
    setup.TransposeOctaveBelow = m.Int(4);
    setup.FollowTriggerNotes = m.Int(5) != 0;
    return true;
  case TLinkKind::ScalePart:
    setup.ScaleTemplateIndex = m.Int(0);
    setup.Tonic = m.Int(1);
    setup.ScaleTemplateName = std::string(m.Texts[0]);
    return true;
  case TLinkKind::OptionsPart:
    setup.ShowTimingVelocity = m.Int(0) != 0;
    setup.EasyMode = m.Int(1) != 0;
    setup.NoteSetup.RandomNoteAssignment = m.Int(2) != 0;
    setup.NoteSetup.RelativeTiming = m.Int(3) != 0;
    setup.NoteSetup.SameRandomVelocity = m.Int(4) != 0;
    setup.Triggers.SelectedIndex = m.Int(5);
    return true;
  // Any other kind leaves `setup` untouched.
  default:
    return false;
  }
}

} // namespace krelto
