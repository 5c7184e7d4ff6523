#include "tools/ToolMidiFiles.h"

#include "tools/ToolFiles.h"

namespace krelto::smf {

namespace {
// Larger files are not MIDI phrases; refusing them keeps a stray path from being read whole.
constexpr uintmax_t kMaxFileSize = uintmax_t{64} * 1024 * 1024;
} // namespace

TMidiFile LoadMidiFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = tools::ReadRegularFile(path, kMaxFileSize, "MIDI file");
  } catch (const tools::TFileError& e) {
    throw TMidiFileError(e.what());
  }
  try {
    return ReadMidiFile(bytes);
  } catch (const TMidiFileError& e) {
    throw TMidiFileError(path + ": " + e.what());
  }
}

void SaveMidiFile(const std::string& path, const TMidiFile& file) {
  std::vector<uint8_t> bytes;
  try {
    bytes = WriteMidiFile(file);
  } catch (const TMidiFileError& e) {
    throw TMidiFileError(path + ": " + e.what());
  }
  try {
    tools::WriteFileReplacing(path, bytes);
  } catch (const tools::TFileError& e) {
    throw TMidiFileError(e.what());
  }
}

} // namespace krelto::smf
