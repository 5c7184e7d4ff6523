/*
 * Frames a byte payload as a tag, a four-byte little-endian length and then the payload, and reads
 * such frames back from memory or from files. SaveToStream and LoadFromStream do the framing;
 * LoadFromFile and SaveToFile wrap them with whole-file reads and writes. Framing faults raise
 * EChunkFrameError, while file-system faults raise EChunkFileError with a message that quotes the
 * path.
 */
#include "plugin/QvlChunk.h"

#include "plugin/QvlPresetStream.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <system_error>

namespace krelto {

namespace {

constexpr std::size_t kSizeFieldSize = 4;
constexpr int kBitsPerByte = 8;

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

[[noreturn]] void FailFile(const std::string& what, const std::filesystem::path& path,
                           const std::string& reason = {}) {
  std::string message = what + " \"" + PathText(path) + "\"";
  if (!reason.empty()) {
    message += ": " + reason;
  }
  throw EChunkFileError(message);
}

} // namespace

std::vector<uint8_t> TQvlChunk::SaveToStream() const {
  // The limit is the int32_t maximum because LoadFromStream reads the size field back as a signed
  // value.
  if (FPayload.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::length_error("Chunk payload too large");
  }
  // Sized up front: inserting into an empty vector trips a false overflow warning in g++ 12.
  std::vector<uint8_t> out(kChunkHeaderSize + FPayload.size());
  std::copy(std::begin(kChunkTag), std::end(kChunkTag), out.begin());
  const auto size = static_cast<uint32_t>(FPayload.size());
  for (std::size_t i = 0; i < kSizeFieldSize; ++i) {
    // Least significant byte first: a size of 261 is written as the bytes 5, 1, 0, 0.
    out[kChunkTagSize + i] = static_cast<uint8_t>(size >> (kBitsPerByte * i));
  }
  std::copy(FPayload.begin(), FPayload.end(), out.begin() + kChunkHeaderSize);
  return out;
}

void TQvlChunk::LoadFromStream(std::span<const uint8_t> data) {
  // The length is checked before the tag is compared, so std::equal never reads past the end of a
  // short input.
  if (data.size() < kChunkTagSize) {
    throw EChunkFrameError(std::string(kStreamReadErrorText));
  }
  if (!std::equal(std::begin(kChunkTag), std::end(kChunkTag), data.begin())) {
    throw EChunkFrameError(std::string(kInvalidStreamFormatText));
  }
  if (data.size() < kChunkHeaderSize) {
    throw EChunkFrameError(std::string(kStreamReadErrorText));
  }
  uint32_t raw = 0;
  for (std::size_t i = 0; i < kSizeFieldSize; ++i) {
    raw |= uint32_t{data[kChunkTagSize + i]} << (kBitsPerByte * i);
  }
  const auto declared = static_cast<int32_t>(raw);
  // A declared size of zero, or one with the top bit set, keeps the whole input as the payload,
  // header included.
  if (declared <= 0) {
    FPayload.assign(data.begin(), data.end());
    return;
  }
  const auto body = data.subspan(kChunkHeaderSize);
  // Bytes after the declared payload are ignored; a body shorter than the declared size is a read
  // error.
  if (static_cast<std::size_t>(declared) > body.size()) {
    throw EChunkFrameError(std::string(kStreamReadErrorText));
  }
  FPayload.assign(body.begin(), body.begin() + declared);
}

void TQvlChunk::LoadFromFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    FailFile("Cannot open the file", path, error.message());
  }
  // The size is checked before the buffer is allocated, so an oversized file never gets a buffer.
  if (size > kMaxChunkFileSize) {
    FailFile("The file is too large to be a preset:", path);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    FailFile("Cannot open the file", path);
  }
  std::vector<uint8_t> data(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // A short read shows up only in gcount, so a file that shrinks after file_size is still caught.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) {
    FailFile("Cannot read the file", path);
  }
  LoadFromStream(data);
}

void TQvlChunk::SaveToFile(const std::filesystem::path& path) const {
  const std::vector<uint8_t> data = SaveToStream();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    FailFile("Cannot create the file", path);
  }
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Closing before the state test makes a failed final flush count as a write failure.
  out.close();
  if (!out) {
    FailFile("Cannot write the file", path);
  }
}

} // namespace krelto
