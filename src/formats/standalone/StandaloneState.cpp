/*
 * Reads and writes the standalone app's state file. StateFolder and StateFileName work out where
 * the file lives. FormatState turns a TStandaloneState into line-based text, and ParseState reads
 * that text back; the setup bytes travel as hexadecimal. LoadStateFile and SaveStateFile add the
 * file access, and each read outcome becomes either a state or a TStateFileError that names the
 * file. ParseState is looser than FormatState: it drops CR line ends, passes over unknown keys and
 * empty ports, and accepts hex digits in either case.
 */
#include "formats/standalone/StandaloneState.h"

#include "Units/QvlEnvironment.h"
#include "Units/QvlFiles.h"
#include "Units/QvlDataFolders.h"

#include <algorithm>

namespace krelto::standalone {

namespace {

constexpr std::string_view kHeader = "krelto-standalone-state 1";
constexpr std::string_view kInputKey = "input";
constexpr std::string_view kOutputKey = "output";
constexpr std::string_view kSetupKey = "setup";
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr int kNibbleBits = 4;
constexpr uint8_t kNibbleMask = 0x0F;

// Returns -1 for a non-digit, which FromHex turns into an error. Both letter cases are read,
// though ToHex writes only lowercase.
int HexValue(char c) noexcept {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Writes two digits per byte, high nibble first, so 0x3F becomes "3f".
std::string ToHex(const std::vector<uint8_t>& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const uint8_t b : bytes) {
    text += kHexDigits[b >> kNibbleBits];
    text += kHexDigits[b & kNibbleMask];
  }
  return text;
}

// The inverse of ToHex: "3f" gives 3 << 4 | 15 = 63. An empty text gives no bytes.
std::vector<uint8_t> FromHex(std::string_view text) {
  if (text.size() % 2 != 0)
    throw TStateFileError("its setup has an odd number of hexadecimal digits");
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexValue(text[i]);
    const int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0)
      throw TStateFileError("its setup holds something other than hexadecimal digits");
    bytes.push_back(static_cast<uint8_t>(high << kNibbleBits | low));
  }
  return bytes;
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

std::string StateFolder() {
  // A relative XDG_CONFIG_HOME is ignored as if unset. An empty one is ignored too, because an
  // empty path is not absolute.
  std::optional<std::string> config = EnvironmentText("XDG_CONFIG_HOME");
  if (config && !Utf8ToPath(*config).is_absolute())
    config.reset();
  if (!config) {
    const std::optional<std::string> home = EnvironmentText("HOME");
    if (!home)
      return {};
    // With no usable XDG_CONFIG_HOME the folder goes under HOME, with any trailing separator
    // dropped first: HOME=/home/u/ gives /home/u/.config.
    config = ExcludeTrailingPathDelimiter(*home) + "/.config";
  }
  return ExcludeTrailingPathDelimiter(*config) + "/" + std::string(kMakerFolderName) +
         "/Krelto/standalone";
}

std::string StateFileName(std::string_view clientName) {
  const std::string folder = StateFolder();
  const std::string name = CleanFileName(clientName) + std::string(kStateFileExtension);
  // Without a folder the bare name comes back, which is a path relative to the current directory.
  return folder.empty() ? name : folder + "/" + name;
}

std::string FormatState(const TStandaloneState& state) {
  std::string text(kHeader);
  text += '\n';
  for (const TRememberedConnection& c : state.Connections) {
    // A name that would break the line could not be read back; no system names ports so.
    if (c.Port.empty() || HasLineBreak(c.Port))
      continue;
    text += c.Direction == TPortDirection::Input ? kInputKey : kOutputKey;
    // Everything after the key's single space is the port name, so names containing spaces read
    // back whole.
    text += ' ' + c.Port + '\n';
  }
  if (!state.Setup.empty())
    text += std::string(kSetupKey) + ' ' + ToHex(state.Setup) + '\n';
  return text;
}

TStandaloneState ParseState(std::string_view text) {
  TStandaloneState state;
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is taken whole and ends the loop. A trailing newline leaves
    // the text empty, so no blank last line is read.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    // Only the very first line may be the header. An empty first line also fails here.
    if (first) {
      if (line != kHeader)
        throw TStateFileError("it does not start with \"" + std::string(kHeader) + "\"");
      first = false;
      continue;
    }
    // A line with no space is all key and has an empty value. An input or output line without a
    // port is skipped, and a blank line matches no key.
    const size_t space = line.find(' ');
    const std::string_view key = line.substr(0, space);
    const std::string_view value =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (key == kInputKey || key == kOutputKey) {
      if (!value.empty())
        state.Connections.push_back(
            {key == kInputKey ? TPortDirection::Input : TPortDirection::Output,
             std::string(value)});
    } else if (key == kSetupKey) {
      // A later setup line replaces an earlier one. A malformed one throws, which rejects the
      // whole file.
      state.Setup = FromHex(value);
    }
  }
  // Only an empty text leaves first set, so a file holding just the header is a valid empty state.
  if (first)
    throw TStateFileError("it is empty");
  return state;
}

TStandaloneState LoadStateFile(const std::string& fileName) {
  const TFileContent file = ReadSmallFile(Utf8ToPath(fileName), kMaxStateFileSize);
  switch (file.Status) {
  case TFileReadStatus::Read:
    break;
  case TFileReadStatus::Missing:
    // A file that is not there yet, as on a first run, loads as the empty state.
    return {};
  case TFileReadStatus::NotRegular:
    throw TStateFileError(fileName + ": not a regular file");
  case TFileReadStatus::TooLarge:
    throw TStateFileError(fileName + ": too large to be a saved state");
  case TFileReadStatus::Failed:
    throw TStateFileError(fileName + ": " + file.Error.message());
  }
  try {
    return ParseState(file.Content);
  } catch (const TStateFileError& e) {
    // ParseState's messages name no file, so the file name is added in front here.
    throw TStateFileError(fileName + ": not a saved state: " + e.what());
  }
}

void SaveStateFile(const std::string& fileName, const TStandaloneState& state) {
  const std::string folder = PathToUtf8(Utf8ToPath(fileName).parent_path());
  // A bare file name has an empty parent path, and then no folder is created.
  if (!folder.empty() && !ForceDirectories(folder))
    throw std::runtime_error("Cannot create the folder " + folder);
  WriteFileAtomically(fileName, FormatState(state));
}

} // namespace krelto::standalone
