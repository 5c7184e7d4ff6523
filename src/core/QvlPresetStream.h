#pragma once
// The tagged value stream inside a preset file or host chunk: a "TPF0" signature followed by
// one tag byte per value (lists, integers, floats, texts, booleans). The writer always picks the
// most compact tag; the reader also accepts the wider tags older writers used.
//
// Thread rules: a writer or reader belongs to the thread that created it (any thread); neither
// shares state with anything else, so separate instances may run on different threads at once.
// The reader never reads outside its span, allocates no more than the data it has, and reports
// every failure as EStreamError, so it may be fed arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

inline constexpr std::string_view kStreamReadErrorText = "Stream read error";
inline constexpr std::string_view kInvalidStreamFormatText = "Invalid stream format";
inline constexpr std::string_view kInvalidPropertyValueText = "Invalid property value";

// A failure of the stream itself: what() is the message shown to the user.
class EStreamError : public std::runtime_error {
 public:
  explicit EStreamError(std::string_view message) : std::runtime_error(std::string(message)) {}
};

enum class TValueTag : uint8_t {
  ListEnd = 0,
  ListBegin = 1,
  Int8 = 2,
  Int16 = 3,
  Int32 = 4,
  Extended = 5,
  ShortText = 6, // 1-byte length, 8-bit code page
  False = 8,
  True = 9,
  LongText = 12, // 4-byte length, 8-bit code page
  Utf16Text = 18,
  Int64 = 19,
  Utf8Text = 20,
  Double = 21,
};

inline constexpr std::size_t kSignatureSize = 4;
inline constexpr uint8_t kSignature[kSignatureSize] = {'T', 'P', 'F', '0'};

class TPresetWriter {
 public:
  // Appends to target, which must outlive the writer. On failure the bytes written so far stay.
  explicit TPresetWriter(std::vector<uint8_t>& target) noexcept : FBytes(target) {}

  void WriteSignature();
  void WriteListBegin();
  void WriteListEnd();
  // Values outside the 32-bit range are a caller error (std::out_of_range).
  void WriteInteger(int64_t value);
  void WriteFloat(float value);
  // Invalid UTF-8 in text is written as U+FFFD.
  void WriteText(std::string_view utf8);
  void WriteBoolean(bool value);

 private:
  void PutTag(TValueTag tag);
  void PutLE(uint64_t value, std::size_t size);
  void PutBytes(std::string_view bytes);
  void PutText(std::string_view valid, std::size_t units, bool nonAscii);

  std::vector<uint8_t>& FBytes;
};

class TPresetReader {
 public:
  // Reads from data, which must outlive the reader; starts at its first byte.
  explicit TPresetReader(std::span<const uint8_t> data) noexcept : FData(data) {}

  void ReadSignature();
  void ReadListBegin();
  void ReadListEnd();
  // Peeks at the next tag without consuming it.
  bool NextIsListEnd() const;
  int32_t ReadInteger();
  // May return an infinity or NaN when the stream holds one.
  double ReadFloat();
  // Always valid UTF-8: 8-bit texts are taken in the system's code page (SystemCodePageToUtf8),
  // and malformed UTF-8 or unpaired UTF-16 surrogates become U+FFFD.
  std::string ReadText();
  bool ReadBoolean();

  std::size_t Position() const noexcept { return FPosition; }
  std::size_t Remaining() const noexcept { return FData.size() - FPosition; }

 private:
  std::span<const uint8_t> Take(std::size_t count);
  TValueTag ReadTag();
  uint64_t ReadLE(std::size_t size);
  int32_t ReadInt32();
  // A 32-bit element count of elementSize bytes each, checked against the data left.
  std::size_t ReadCount(std::size_t elementSize);
  int32_t ReadIntegerBody(TValueTag tag);

  std::span<const uint8_t> FData;
  std::size_t FPosition = 0;
};

} // namespace krelto
