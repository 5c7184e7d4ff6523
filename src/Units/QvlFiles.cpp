/*
 * File-system helpers over UTF-8 path strings; every path is converted through Utf8ToPath and
 * PathToUtf8, so path text is read as UTF-8 on every system. The name helpers cut and clean
 * strings without touching the disk. The disk helpers report file-system failures through return
 * values. ListFiles filters folder entries with MatchesMask and orders them with LessNoCase.
 * WriteFileAtomically writes a temporary file, flushes it and renames it over the target, and
 * throws on failure; a process-wide atomic counter keeps its temporary names apart.
 */
#include "Units/QvlFiles.h"

#include "Units/QvlCommon.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <new>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace krelto {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderEnds = "/\\:";
constexpr std::string_view kFolderSeparators = "/\\";
constexpr char kMaskSeparator = ';';
constexpr std::string_view kInvalidFileNameChars = "\\/:*?\"<>|";
constexpr char kReplacement = '_';

// Masks and names are compared as code points with only A-Z folded, so '?' stands for one whole
// character and non-ASCII letters must match exactly.
char32_t FoldAscii(char32_t C) noexcept {
  return C >= 'A' && C <= 'Z' ? C - 'A' + 'a' : C;
}

std::u32string Decode(std::string_view S) {
  std::u32string result;
  for (size_t pos = 0; pos < S.size();) {
    const TUtf8Char c = DecodeUtf8(S, pos);
    result += FoldAscii(c.CodePoint);
    pos += c.Size;
  }
  return result;
}

bool LessNoCase(const std::string& A, const std::string& B) {
  const std::string a = LowerCaseAscii(A);
  const std::string b = LowerCaseAscii(B);
  // Names that differ only in case are ordered by their bytes, so the result does not depend on
  // the order in which the folder returned them.
  return a != b ? a < b : A < B; // equal ignoring case: keep a fixed order
}

} // namespace

fs::path Utf8ToPath(std::string_view Utf8Path) {
  // Going through std::u8string makes fs::path read the bytes as UTF-8 rather than in the system's
  // narrow encoding.
  return fs::path(std::u8string(Utf8Path.begin(), Utf8Path.end()));
}

std::string PathToUtf8(const fs::path& Path) {
  const std::u8string text = Path.u8string();
  return std::string(text.begin(), text.end());
}

std::string IncludeTrailingPathDelimiter(std::string_view Path) {
  std::string result(Path);
  if (result.empty() || (result.back() != '/' && result.back() != PathDelim))
    result += PathDelim;
  return result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view Path) {
  while (!Path.empty() && (Path.back() == '/' || Path.back() == PathDelim))
    Path.remove_suffix(1);
  return std::string(Path);
}

std::string CleanFileName(std::string_view Name) {
  std::string result(Name);
  for (char& c : result)
    if (kInvalidFileNameChars.find(c) != std::string_view::npos)
      c = kReplacement;
  return result;
}

std::string FileNameWithoutExt(std::string_view Path) {
  const size_t folderEnd = Path.find_last_of(kFolderEnds);
  std::string_view name = folderEnd == std::string_view::npos ? Path : Path.substr(folderEnd + 1);
  // The dot is searched only after the folder part is cut off, so "dir.v2/song" gives "song".
  // "a.b.c" gives "a.b", and ".hidden" gives an empty name.
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos)
    name = name.substr(0, dot);
  return std::string(name);
}

std::string DriveRoot(std::string_view Path) {
  if (Path.size() >= 2 && Path[1] == ':' && std::isalpha(static_cast<unsigned char>(Path[0])))
    return std::string(Path.substr(0, 2)) + '\\';
  // "C:foo" gives "C:\". Both "\\srv\share\dir" and "\\srv\share" give "\\srv\share\", since
  // substr with npos keeps the rest. An empty server or share name gives an empty result.
  if (Path.starts_with("\\\\")) {
    // \\server\share\: the server's name, then the share's.
    const size_t server = Path.find_first_of("/\\", 2);
    if (server == std::string_view::npos || server == 2)
      return {};
    const size_t share = Path.find_first_of("/\\", server + 1);
    if (share == server + 1)
      return {};
    return std::string(Path.substr(0, share)) + '\\';
  }
  if (Path.starts_with('/'))
    return "/";
  return {};
}

bool IsExistingFile(std::string_view Path) {
  if (!Path.empty() && Path.front() == '"')
    Path.remove_prefix(1);
  if (!Path.empty() && Path.back() == '"')
    Path.remove_suffix(1);
  const std::string path = TrimText(Path);
  if (path.empty())
    return false;
  // A drive letter's drive is asked first: a removable drive without a disk would make the
  // system ask the user to insert one.
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\' && !IsDriveReady(path.substr(0, 3)))
    return false;
  std::error_code ec;
  const fs::file_status status = fs::status(Utf8ToPath(path), ec);
  // fs::status follows links. Anything present that is not a folder counts as a file, and any
  // error reads as absent.
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

bool MatchesMask(std::string_view Name, std::string_view Mask) noexcept {
  try {
    const std::u32string name = Decode(Name);
    const std::u32string mask = Decode(Mask);
    // Greedy match with one backtrack point: the last "*" seen.
    size_t n = 0, m = 0;
    size_t starMask = std::u32string::npos, starName = 0;
    while (n < name.size()) {
      if (m < mask.size() && (mask[m] == U'?' || mask[m] == name[n])) {
        ++n;
        ++m;
      } else if (m < mask.size() && mask[m] == U'*') {
        starMask = m++;
        starName = n;
      } else if (starMask != std::u32string::npos) {
        // Backtracking lets the last star swallow one more character and retries the rest of the
        // mask. Against "*.mid", the name "a.b.mid" first pairs the star with nothing, fails at
        // 'a', and advances until the star covers "a.b".
        m = starMask + 1;
        n = ++starName;
      } else {
        return false;
      }
    }
    while (m < mask.size() && mask[m] == U'*')
      ++m;
    return m == mask.size();
  } catch (...) {
    return false; // out of memory while decoding
  }
}

bool ListFiles(std::string_view FileSpec, std::vector<std::string>& List) {
  const size_t folderEnd = FileSpec.find_last_of(kFolderSeparators);
  const std::string folder =
      folderEnd == std::string_view::npos ? "." : std::string(FileSpec.substr(0, folderEnd + 1));
  std::string_view masks =
      folderEnd == std::string_view::npos ? FileSpec : FileSpec.substr(folderEnd + 1);
  bool lastMaskListed = false;
  while (true) {
    const size_t end = masks.find(kMaskSeparator);
    // Each ';'-separated mask is trimmed and reads the folder again, appending its own matches, so
    // a name that fits two masks is appended once per mask.
    const std::string mask = TrimText(masks.substr(0, end));
    bool listed = false;
    std::error_code ec;
    fs::directory_iterator it(Utf8ToPath(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const std::string name = PathToUtf8(it->path().filename());
      // Names starting with a dot are passed over. So are entries whose type cannot be read and
      // entries that are not regular files once links are followed.
      if (name.empty() || name.front() == '.' || !MatchesMask(name, mask))
        continue;
      std::error_code typeError;
      if (!it->is_regular_file(typeError))
        continue;
      List.push_back(name);
      listed = true;
    }
    // The sort covers the whole List, including entries the caller put there before the call.
    std::sort(List.begin(), List.end(), LessNoCase);
    // The result reflects the last mask only. It is true when that mask added at least one name
    // and its scan ended without an error.
    lastMaskListed = listed && !ec;
    if (end == std::string_view::npos)
      break;
    masks.remove_prefix(end + 1);
  }
  return lastMaskListed;
}

std::optional<TFileTime> GetFileDate(std::string_view FileName) {
  std::error_code ec;
  const fs::file_time_type written = fs::last_write_time(Utf8ToPath(FileName), ec);
  if (ec)
    return std::nullopt;
  return std::chrono::time_point_cast<TFileTime::duration>(
      std::chrono::file_clock::to_sys(written));
}

std::string FormatShortDate(TFileTime Time, const std::locale& Locale) {
  const std::time_t time = std::chrono::system_clock::to_time_t(Time);
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &time) != 0)
    return {};
#else
  if (localtime_r(&time, &local) == nullptr)
    return {};
#endif
  std::ostringstream out;
  out.imbue(Locale);
  out << std::put_time(&local, "%x");
  return out.str();
}

std::string GetFileDateText(std::string_view FileName) {
  const std::optional<TFileTime> date = GetFileDate(FileName);
  return date ? ShortDateText(*date) : std::string();
}

namespace {

// What a file-system failure says, for messages that the user reads.
std::string ErrorText(std::error_code error) {
  return error.message();
}

[[noreturn]] void ThrowWriteError(const std::string& fileName, const std::string& reason) {
  throw std::runtime_error("Cannot write " + fileName + " (" + reason + ")");
}

} // namespace

void WriteFileAtomically(const std::string& fileName, const std::string& content) {
  static std::atomic<unsigned> counter{0};
  const fs::path target = Utf8ToPath(fileName);
  // The temporary name is the target plus ".<process id>-<counter>.tmp", in the same folder. The
  // process id keeps processes apart, and the atomic counter keeps threads of one process apart.
  fs::path temp = target;
  // Built by appending: g++ 12 at -O3 wrongly reports overlapping copies in "." + std::string.
  std::string suffix = ".";
  suffix += std::to_string(CurrentProcessId());
  suffix += '-';
  suffix += std::to_string(counter++);
  suffix += ".tmp";
  temp += suffix;
  std::error_code ignored;
  try {
    {
      errno = 0;
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (!out)
        ThrowWriteError(fileName, errno != 0
                                      ? ErrorText(std::error_code(errno, std::generic_category()))
                                      : "cannot create file");
      out.write(content.data(), static_cast<std::streamsize>(content.size()));
      // Closing here and checking the stream again catches errors that show only when buffered
      // data is written. The end of the block releases the file before it is flushed and renamed.
      out.close();
      if (!out)
        ThrowWriteError(fileName, errno != 0
                                      ? ErrorText(std::error_code(errno, std::generic_category()))
                                      : "write failed");
    }
    // The rename is only as good as the data under it: flush the temporary file to disk first,
    // so a crash right after the rename cannot leave an empty file behind.
    std::error_code ec;
    if (!FlushFileToDisk(temp, ec))
      ThrowWriteError(fileName, ErrorText(ec));
    fs::rename(temp, target, ec);
    if (ec)
      ThrowWriteError(fileName, ec.message());
  } catch (...) {
    // Any failure in the try block removes the temporary file before rethrowing. The error-code
    // overload keeps that cleanup from throwing over the original error.
    fs::remove(temp, ignored);
    throw;
  }
}

bool DeleteFile(std::string_view FileName) {
  std::error_code ec;
  const fs::path path = Utf8ToPath(FileName);
  // symlink_status does not follow links, so a link to a folder is removed as a link, while a real
  // folder is refused.
  if (FileName.empty() || fs::is_directory(fs::symlink_status(path, ec)) || ec)
    return false;
  return fs::remove(path, ec) && !ec;
}

bool ForceDirectories(std::string_view Folder) {
  if (Folder.empty())
    return false;
  std::error_code ec;
  const fs::path path = Utf8ToPath(Folder);
  fs::create_directories(path, ec);
  // The result is whether the folder exists afterwards. A folder that already existed gives true,
  // and a failed create_directories shows as false.
  return fs::is_directory(path, ec);
}

} // namespace krelto
