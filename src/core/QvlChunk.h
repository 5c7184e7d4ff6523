#pragma once
// The frame around every preset stream, in host chunks and preset files alike: the tag "mmst",
// the payload size as a signed 32-bit little-endian integer, then the payload; nothing follows.
//
// A broken frame throws EChunkFrameError and a file that cannot be read or written throws
// EChunkFileError; both are distinct from EStreamError (the payload's own failures), because
// the host-chunk handler only logs frame failures but reports stream failures to the user.
//
// Thread rules: a chunk object belongs to one thread at a time (any thread); the file
// operations do blocking I/O, so never on the audio thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace krelto {

class EChunkFrameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EChunkFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kChunkTagSize = 4;
inline constexpr uint8_t kChunkTag[kChunkTagSize] = {'m', 'm', 's', 't'};
inline constexpr std::size_t kChunkHeaderSize = kChunkTagSize + 4;
// Real presets are a few kilobytes; the cap keeps a stray huge file from being read whole.
inline constexpr std::uintmax_t kMaxChunkFileSize = std::uintmax_t{16} * 1024 * 1024;

// True when data starts with the tag.
bool HasChunkTag(std::span<const uint8_t> data) noexcept;
// The payload size that a frame at the start of data declares; none unless data starts with the
// tag and holds the whole size field.
std::optional<int32_t> DeclaredPayloadSize(std::span<const uint8_t> data) noexcept;

class TQvlChunk {
 public:
  std::vector<uint8_t>& Payload() noexcept { return FPayload; }
  const std::vector<uint8_t>& Payload() const noexcept { return FPayload; }

  // The frame with the current payload.
  std::vector<uint8_t> SaveToStream() const;
  // Replaces the payload with the one framed in data; the payload is untouched on failure.
  // A declared size of 0 or less takes all of data, frame included, so the stream reader then
  // rejects it for its missing signature. Bytes after the declared payload are ignored.
  void LoadFromStream(std::span<const uint8_t> data);

  void LoadFromFile(const std::filesystem::path& path);
  // Creates or replaces the file. The bytes are written to a temporary file in the same folder
  // and renamed over the target, so a failed save leaves any previous file as it was.
  void SaveToFile(const std::filesystem::path& path) const;

 private:
  std::vector<uint8_t> FPayload;
};

} // namespace krelto
