#pragma once
// Reading and writing whole files for the command-line tools.
//
// Inputs must be regular files: a folder, a named pipe or a device given where a file belongs is
// refused by name, and none of them is ever waited on (a pipe without a writer would otherwise
// hang the tool). Outputs are written to a temporary file in the target's folder, forced to disk
// and renamed over the target, so a failed write (a full disk, a size limit) keeps the old file.
// Every error names the file and gives the system's reason.
//
// Thread rules: any thread but the audio thread.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace krelto::tools {

class TFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole file; `kind` names what it should be in messages ("MIDI file", "preset").
std::vector<uint8_t> ReadRegularFile(const std::string& path, uintmax_t maxSize,
                                     std::string_view kind);

// Empty when `path` names a regular file, else the reason, as "PATH: reason". Reads no data, so
// it is safe on pipes and devices.
std::string RegularFileProblem(const std::string& path, std::string_view kind);

// Empty when a file can be written at `path` as far as can be told without writing (its folder
// exists and lets us in, the target is absent or a regular file), else the reason, as for
// WriteFileReplacing.
std::string WritableTargetProblem(const std::string& path);

// Replaces the file at `path` (a link to a file replaces the file it points to) with `bytes`;
// an existing file keeps its permissions. Refuses a target that exists but is no regular file.
void WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes);

} // namespace krelto::tools
