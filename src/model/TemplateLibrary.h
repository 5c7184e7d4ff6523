#pragma once
// The chord editor's two template libraries as files: "Chords.txt" and "Scale Templates.txt" in
// the data folder, which the user may edit. Each is written with its default text when missing
// and read again every time the editor window opens, so edits take effect at the next opening.
// What the lines mean is in ChordTemplates.h and ScaleTemplates.h.
//
// Reading is meant for hand-edited files of some hundred lines, and is safe for anything else
// found in their place: a folder or a named pipe is never opened for reading, a file above
// kMaxLibraryFileSize or with more than kMaxLibraryLines lines is refused whole (each line becomes
// a menu item, so a runaway file would make every opening slow and large), and any bytes give
// lines: CR LF, CR and LF all end a line; UTF-8 with or without its byte-order mark and UTF-16
// with its mark are read as such, and text that is not valid UTF-8 is read as Windows-1252, the
// code page such files are written in on Windows. The default files are ASCII with CR LF.
//
// Thread rules: any thread but the audio thread (file access, allocation); nothing is shared.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

inline constexpr std::string_view kChordsFileName = "Chords.txt";
inline constexpr std::string_view kScaleTemplatesFileName = "Scale Templates.txt";
inline constexpr std::uintmax_t kMaxLibraryFileSize = 16 * 1024 * 1024;
inline constexpr size_t kMaxLibraryLines = 200000;
inline constexpr std::string_view kLibraryLineBreak = "\r\n";

// The default texts of the library files, by file name, as the editor window holds them.
class TMultiStringHolder {
 public:
  // The lines of the named text; empty for a name it does not hold.
  std::span<const std::string_view> Lines(std::string_view name) const;
  // The file's content: each line followed by CR LF.
  std::string Text(std::string_view name) const;
};

// Each line followed by CR LF, as the default files are written.
std::string LibraryFileText(std::span<const std::string_view> lines);

// Bytes of a library file as lines, by the rules above. A line break at the very end starts no
// further line. Stops after maxLines + 1 lines, enough to tell that there are too many.
std::vector<std::string> SplitLibraryText(std::string_view bytes, size_t maxLines);

struct TLibraryFile {
  std::vector<std::string> Lines;
  // Empty when the lines are the file's, or the default text because there was no file and
  // none could be written. Otherwise why the file in place could not be read (then Lines is
  // empty): "Cannot read <path> (<reason>)".
  std::string Error;
};

// Writes defaultText to path when no file is there (its folder created first; a failure of
// either is no error, the default lines serve instead), then reads the file.
TLibraryFile LoadLibraryFile(const std::string& path,
                             std::span<const std::string_view> defaultText);

} // namespace krelto
