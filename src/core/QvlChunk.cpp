#include "core/QvlChunk.h"

#include "Units/QvlBytes.h"
#include "Units/QvlFiles.h"
#include "Units/QvlRandom.h"
#include "core/QvlPresetStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace krelto {

namespace {

constexpr std::size_t kTempTagDigits = 16;
constexpr const char* kTempSuffix = ".tmp";
// Some systems refuse single writes above 2 GiB; presets never come near, but stay in bounds.
constexpr std::size_t kMaxWriteStep = std::size_t{1} << 30;
#ifndef _WIN32
constexpr mode_t kNewFileMode = 0666; // narrowed by the umask, like any file the user creates
#endif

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

// Hidden and with a foreign extension, so a leftover from a crash never shows as a preset.
std::filesystem::path TempPathFor(const std::filesystem::path& target) {
  // The generator's seed mixes in a process-wide counter, so two saves in one tick differ too.
  const uint64_t tag = TQvlRandom::FromClock().Next();
  char hex[kTempTagDigits + 1] = {};
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(tag));
  std::filesystem::path name = target.filename();
  name += ".";
  name += hex;
  name += kTempSuffix;
  std::filesystem::path hidden = ".";
  hidden += name;
  return target.parent_path() / hidden;
}

std::string ErrnoText() {
  return std::generic_category().message(errno);
}

// The temporary file at the OS level, because the stream classes can neither create exclusively
// nor force the data to the disk before the rename.
class TTempFile {
 public:
  explicit TTempFile(std::filesystem::path path) : FPath(std::move(path)) {}
  ~TTempFile() { Close(); }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  bool Open() {
#ifdef _WIN32
    FFile = _wopen(FPath.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    FFile = open(FPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kNewFileMode);
#endif
    return FFile >= 0;
  }

  bool WriteAll(const std::vector<uint8_t>& data) {
    std::size_t done = 0;
    while (done < data.size()) {
      const std::size_t step = std::min(data.size() - done, kMaxWriteStep);
#ifdef _WIN32
      const int written = _write(FFile, data.data() + done, static_cast<unsigned>(step));
#else
      const ssize_t written = write(FFile, data.data() + done, step);
#endif
      if (written < 0 && errno == EINTR) {
        continue;
      }
      if (written <= 0) {
        return false;
      }
      done += static_cast<std::size_t>(written);
    }
    return true;
  }

  // Flushes to the disk and closes; false when either fails.
  bool Commit() {
#ifdef _WIN32
    const bool synced = _commit(FFile) == 0;
#else
    const bool synced = fsync(FFile) == 0;
#endif
    return Close() && synced;
  }

  void Discard() {
    Close();
    std::error_code ignored;
    std::filesystem::remove(FPath, ignored);
  }

 private:
  bool Close() {
    if (FFile < 0) {
      return true;
    }
#ifdef _WIN32
    const bool closed = _close(FFile) == 0;
#else
    const bool closed = close(FFile) == 0;
#endif
    FFile = -1;
    return closed;
  }

  std::filesystem::path FPath;
  int FFile = -1;
};

} // namespace

bool HasChunkTag(std::span<const uint8_t> data) noexcept {
  return data.size() >= kChunkTagSize &&
         std::equal(std::begin(kChunkTag), std::end(kChunkTag), data.begin());
}

std::optional<int32_t> DeclaredPayloadSize(std::span<const uint8_t> data) noexcept {
  if (!HasChunkTag(data) || data.size() < kChunkHeaderSize)
    return std::nullopt;
  return static_cast<int32_t>(LoadLE32(data.subspan(kChunkTagSize)));
}

std::vector<uint8_t> TQvlChunk::SaveToStream() const {
  if (FPayload.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::length_error("Chunk payload too large");
  }
  // Sized up front: inserting into an empty vector trips a false overflow warning in g++ 12.
  std::vector<uint8_t> out(kChunkHeaderSize + FPayload.size());
  std::copy(std::begin(kChunkTag), std::end(kChunkTag), out.begin());
  StoreLE32(std::span(out).subspan(kChunkTagSize), static_cast<uint32_t>(FPayload.size()));
  std::copy(FPayload.begin(), FPayload.end(), out.begin() + kChunkHeaderSize);
  return out;
}

void TQvlChunk::LoadFromStream(std::span<const uint8_t> data) {
  if (data.size() < kChunkTagSize) {
    throw EChunkFrameError(std::string(kStreamReadErrorText));
  }
  if (!HasChunkTag(data)) {
    throw EChunkFrameError(std::string(kInvalidStreamFormatText));
  }
  const std::optional<int32_t> size = DeclaredPayloadSize(data);
  if (!size) {
    throw EChunkFrameError(std::string(kStreamReadErrorText));
  }
  const int32_t declared = *size;
  if (declared <= 0) {
    FPayload.assign(data.begin(), data.end());
    return;
  }
  const auto body = data.subspan(kChunkHeaderSize);
  if (static_cast<std::size_t>(declared) > body.size()) {
    throw EChunkFrameError(std::string(kStreamReadErrorText));
  }
  FPayload.assign(body.begin(), body.begin() + declared);
}

void TQvlChunk::LoadFromFile(const std::filesystem::path& path) {
  const TFileContent file = ReadSmallFile(path, kMaxChunkFileSize);
  switch (file.Status) {
  case TFileReadStatus::Read:
    break;
  case TFileReadStatus::TooLarge:
    FailFile("The file is too large to be a preset:", path);
  case TFileReadStatus::NotRegular:
    FailFile("Cannot open the file", path, "not a regular file");
  case TFileReadStatus::Missing:
  case TFileReadStatus::Failed:
    FailFile("Cannot open the file", path, file.Error.message());
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.Content.data());
  LoadFromStream(std::span<const uint8_t>(bytes, file.Content.size()));
}

void TQvlChunk::SaveToFile(const std::filesystem::path& path) const {
  const std::vector<uint8_t> data = SaveToStream();
  // The bytes go to a new file beside the target, which replaces the target only once it is
  // complete on disk: a full disk or a crash mid-write must not cost the user the preset they
  // already had.
  const std::filesystem::path temp = TempPathFor(path);
  TTempFile file(temp);
  if (!file.Open()) {
    FailFile("Cannot create the file", path, ErrnoText());
  }
  if (!file.WriteAll(data) || !file.Commit()) {
    const std::string reason = ErrnoText();
    file.Discard();
    FailFile("Cannot write the file", path, reason);
  }
  std::error_code error;
  std::filesystem::rename(temp, path, error);
  if (error) {
    file.Discard();
    FailFile("Cannot write the file", path, error.message());
  }
}

} // namespace krelto
