/*
 * Supplies the built-in chord and scale template libraries and loads library files as lists of
 * lines. When the file is missing, LoadLibraryFile writes the default text; it then reads the file
 * within kMaxLibraryFileSize. SplitLibraryText decodes the bytes with DecodeLibraryText and cuts
 * them at line breaks. Read failures come back as an error text with no lines, while a file that
 * cannot be created or has vanished yields the default lines without an error. TMultiStringHolder
 * hands out the same defaults by file name, as views or as joined text.
 */
#include "model/TemplateLibrary.h"

#include "Units/QvlCommon.h"
#include "Units/QvlFiles.h"

#include <array>
#include <exception>
#include <filesystem>

namespace krelto {

namespace {

// Name; short name and intervals above the root, joined by ",".
// clang-format off
constexpr auto kDefaultChordLines = std::to_array<std::string_view>({
    "Major 3rd;Maj3rd,0,4",
    "Minor 3rd;Min3rd,0,3",
    "Fifth;5th,0,7",
    "Fifth Octave;5thOct,0,7,12",
    "Octave;Oct,0,12",
    "Octave 2;Oct 2,0,-12,12",
    "-",
    "Major;Maj,0,4,7",
    "Minor;Min,0,3,7",
    "Augmented;Aug,0,4,8",
    "Diminished;Dim,0,3,6",
    ">Suspended",
    "Sus 2;Sus2,0,2,7",
    "Sus 4;Sus4,0,5,7",
    "6 Sus 4;6Sus4,0,5,7,9",
    "7 Sus 4;7Sus4,0,5,7,10",
    "Maj7 Sus 4;M7Sus4,0,5,7,11",
    "9 Sus 4;9Sus4,0,5,7,10,14",
    "Maj9 Sus 4;M9Sus4,0,5,7,11,14",
    ">Added",
    "Add 9;Add9,0,4,7,14",
    "Minor Add 9;mAdd9,0,3,7,14",
    "Add 11;Add11,0,4,7,17",
    "Minor Add 11;mAdd11,0,3,7,17",
    "7 Add 11;7Add11,0,4,7,10,17",
    "Major 7 Add 11;M7A11,0,4,7,11,17",
    "Minor 7 Add 11;m7A11,0,3,7,10,17",
    ">Sixth",
    "Major 6;Maj6,0,4,7,9",
    "Minor 6;Min6,0,3,7,9",
    "Major 6 Add 9;M6Add9,0,4,7,9,14",
    "Minor 6 Add 9;m6Add9,0,3,7,9,14",
    ">Seventh",
    "Major 7;Maj7,0,4,7,11",
    "Minor 7;Min7,0,3,7,10",
    "Minor/Major 7;mM7,0,3,7,11",
    "Dominant 7;Dom7,0,4,7,10",
    "Dominant 7b5;Dom7b5,0,4,6,10",
    "Minor 7#5;Min7#5,0,3,8,10",
    "Augmented Major 7;AugM7,0,4,8,11",
    "Augmented 7 (7#5);Aug7#5,0,4,8,10",
    "Diminished 7;Dim7,0,3,6,9",
    "Half Diminished 7 (m7b5);hDim7,0,3,6,10",
    ">Ninth",
    "Major 9;Maj9,0,4,7,11,14",
    "Minor 9;Min9,0,3,7,10,14",
    "Minor/Major 9;mM9,0,3,7,11,14",
    "Dominant 9;Dom9,0,4,7,10,14",
    "Dominant 7b9;Dom7b9,0,4,7,10,13",
    "Dominant 7#9;Dom7#9,0,4,7,10,15",
    "Dominant 7#5b9;D7#5b9,0,4,8,10,13",
    "Diminished 9;Dim9,0,3,6,9,14",
    "Half Diminished 9;hDim9,0,3,6,10,14",
    ">Eleventh",
    "Major 11;Maj11,0,4,7,11,14,17",
    "Minor 11;Min11,0,3,7,10,14,17",
    "Minor/Major 11;mM11,0,3,7,11,14,17",
    "Dominant 11;Dom11,0,4,7,10,14,17",
    "Dominant 9#11;D9#11,0,4,7,10,14,18",
    "Diminished 11;Dim11,0,3,6,9,13,16",
    "Half Diminished 11;hDim11,0,3,6,10,13,17",
    ">Thirteenth",
    "Major 13;Maj13,0,4,7,11,14,17,21",
    "Minor 13;Min13,0,3,7,10,14,17,21",
    "Minor/Major 13;mM13,0,3,7,11,14,17,21",
    "Dominant 13;Dom13,0,4,7,10,14,17,21",
});
// clang-format on

// Name; then per group: the degree above the tonic and optionally a chord text; "|" before the
// groups that Easy Mode puts on the black keys.
// clang-format off
constexpr auto kDefaultScaleTemplateLines = std::to_array<std::string_view>({
    "Major;0,Maj,0,4,7;2,Min,0,3,7;4,Min,0,3,7;5,Maj,0,4,7;7,Maj,0,4,7;9,Min,0,3,7;11,Dim,0,3,6",
    "Minor;0,Min,0,3,7;2,Dim,0,3,6;3,Maj,0,4,7;5,Min,0,3,7;7,Min,0,3,7;8,Maj,0,4,7;10,Maj,0,4,7",
    "Harmonic Minor;0,Min,0,3,7;2,Dim,0,3,6;3,Aug,0,4,8;5,Min,0,3,7;7,Maj,0,4,7;8,Maj,0,4,7;11,Dim,0,3,6",
    "Melodic Minor;0,Min,0,3,7;2,Min,0,3,7;3,Aug,0,4,8;5,Maj,0,4,7;7,Maj,0,4,7;9,Dim,0,3,6;11,Dim,0,3,6",
    "Major Pentatonic;0,Maj,0,4,7;2,Sus4,0,5,7;4,Min#5,0,3,8;7,Sus4,0,5,7;9,Min7,0,3,7,10",
    "Minor Pentatonic;0,Min,0,3,5;3,Sus2,0,2,5;5,Sus4,0,5,7;7,Min#5,0,3,8;10,Sus4,0,5,7",
    "-",
    ">Variations",
    "Major - Suspended;0,Maj,0,4,7;2,Min,0,3,7;4,Min,0,3,7;5,Maj,0,4,7;7,Maj,0,4,7;9,Min,0,3,7;11,Dim,0,3,6|0,Sus4,0,5,7;2,Sus2,0,2,7;5,Sus2,0,2,7;7,Sus4,0,5,7;9,Sus2,0,2,7",
    "Major - Sevenths;0,Maj,0,4,7;2,Min,0,3,7;4,Min,0,3,7;5,Maj,0,4,7;7,Maj,0,4,7;9,Min,0,3,7;11,Dim,0,3,6|0,Maj7,0,4,7,11;2,Min7,0,3,7,10;5,Maj7,0,4,7,11;7,Dom7,0,4,7,10;9,Min7,0,3,7,10",
    "Major - Ninths;0,Maj,0,4,7;2,Min,0,3,7;4,Min,0,3,7;5,Maj,0,4,7;7,Maj,0,4,7;9,Min,0,3,7;11,Dim,0,3,6|0,Maj9,0,4,7,11,14;2,Min9,0,3,7,10,14;5,Maj9,0,4,7,11,14;7,Dom9,0,4,7,10,14;9,Min9,0,3,7,10,14",
    "Minor - Suspended;0,Min,0,3,7;2,Dim,0,3,6;3,Maj,0,4,7;5,Min,0,3,7;7,Min,0,3,7;8,Maj,0,4,7;10,Maj,0,4,7|0,Sus2,0,2,7;3,Sus4,0,5,7;5,Sus4,0,5,7;7,Sus4,0,5,7;8,Sus2,0,2,7",
    "Minor - Sevenths;0,Min,0,3,7;2,Dim,0,3,6;3,Maj,0,4,7;5,Min,0,3,7;7,Min,0,3,7;8,Maj,0,4,7;10,Maj,0,4,7|0,Min7,0,3,7,10;2,hDim7,0,3,6,10;5,Min7,0,3,7,10;7,Min7,0,3,7,10;8,Maj7,0,4,7,11",
    ">Harmonized",
    "Major - Thirds;0,Maj3rd,0,4;2,Min3rd,0,3;4,Min3rd,0,3;5,Maj3rd,0,4;7,Maj3rd,0,4;9,Min3rd,0,3;11,Min3rd,0,3",
    "Major - Fifths;0,5th,0,7;2,5th,0,7;4,5th,0,7;5,5th,0,7;7,5th,0,7;9,5th,0,7;11,Dim5th,0,6",
    "Major - Fifths/Oct;0,5thOct,0,7,12;2,5thOct,0,7,12;4,5thOct,0,7,12;5,5thOct,0,7,12;7,5thOct,0,7,12;9,5thOct,0,7,12;11,Dim5th,0,6,12",
    "Major - Octaves;0,Oct,0,12;2,Oct,0,12;4,Oct,0,12;5,Oct,0,12;7,Oct,0,12;9,Oct,0,12;11,Oct,0,12",
    "Major - Octaves 2;0,Oct 2,0,12,-12;2,Oct 2,0,12,-12;4,Oct 2,0,12,-12;5,Oct 2,0,12,-12;7,Oct 2,0,12,-12;9,Oct 2,0,12,-12;11,Oct 2,0,12,-12",
    "Minor - Thirds;0,Min3rd,0,3;2,Min3rd,0,3;3,Maj3rd,0,4;5,Min3rd,0,3;7,Min3rd,0,3;8,Maj3rd,0,4;10,Maj3rd,0,4",
    "Minor - Fifths;0,5th,0,7;2,Dim5th,0,6;3,5th,0,7;5,5th,0,7;7,5th,0,7;8,5th,0,7;10,5th,0,7",
    "Minor - Fifths/Oct;0,5thOct,0,7,12;2,Dim5th,0,6,12;3,5thOct,0,7,12;5,5thOct,0,7,12;7,5thOct,0,7,12;8,5thOct,0,7,12;10,5thOct,0,7,12",
    "Minor - Octaves;0,Oct,0,12;2,Oct,0,12;3,Oct,0,12;5,Oct,0,12;7,Oct,0,12;8,Oct,0,12;10,Oct,0,12",
    "Minor - Octaves 2;0,Oct 2,0,12,-12;2,Oct 2,0,12,-12;3,Oct 2,0,12,-12;5,Oct 2,0,12,-12;7,Oct 2,0,12,-12;8,Oct 2,0,12,-12;10,Oct 2,0,12,-12",
    ">",
    "-",
    ">Scale Only",
    "Chromatic;0;1;2;3;4;5;6;7;8;9;10;11",
    "Major;0;2;4;5;7;9;11",
    "Minor;0;2;3;5;7;8;10",
    "Harmonic Minor;0;2;3;5;7;8;11",
    "Melodic Minor;0;2;3;5;7;9;11",
    "Major Pentatonic;0;2;4;7;9",
    "Minor Pentatonic;0;3;5;7;10",
    "Blues;0;3;5;6;7;10",
    "-",
    "Dorian;0;2;3;5;7;9;10",
    "Locrian;0;1;3;5;6;8;10",
    "Lydian;0;2;4;6;7;9;11",
    "Mixolydian;0;2;4;5;7;9;10",
    "Phrygian;0;1;3;5;7;8;10",
    "-",
    "Augmented;0;3;4;7;8;11",
    "Balinese;0;1;3;7;8",
    "Bebop Major;0;2;4;5;7;8;9;11",
    "Bebop Minor;0;2;3;4;5;7;9;10",
    "Diminished;0;2;3;5;6;8;9;11",
    "Egyptian;0;2;5;7;10",
    "Hungarian Major;0;3;4;6;7;9;10",
    "Hungarian Minor;0;2;3;6;7;8;11",
    "Persian;0;1;4;5;6;8;11",
    "Whole Tone;0;2;4;6;8;10",
});
// clang-format on

constexpr std::uintmax_t kBytesPerMegabyte = 1024 * 1024;
// These prefixes are compared in DecodeLibraryText, and a matching one is cut off before the rest
// is decoded.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Halving the size drops an odd trailing byte. Little-endian example: bytes 0x41 then 0x00 give
// first 0x41 and second 0x00, so the unit is (0x00 << 8) | 0x41 = 0x0041.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return Utf16ToUtf8(units);
}

std::string DecodeLibraryText(std::string_view bytes) {
  // The UTF-16 marks are tested first. Text starting with one is converted as UTF-16 of that byte
  // order, and the UTF-8 checks below are not reached.
  if (bytes.starts_with(kUtf16LeMark))
    return DecodeUtf16(bytes.substr(kUtf16LeMark.size()), false);
  if (bytes.starts_with(kUtf16BeMark))
    return DecodeUtf16(bytes.substr(kUtf16BeMark.size()), true);
  if (bytes.starts_with(kUtf8Mark))
    bytes.remove_prefix(kUtf8Mark.size());
  // With the UTF-8 mark removed or no mark at all, valid UTF-8 is kept as it stands and anything
  // else goes through AnsiToUtf8. The mark therefore never ends up in the first line.
  return IsValidUtf8(bytes) ? std::string(bytes) : AnsiToUtf8(bytes);
}

// For example: "Cannot read <path> (not a regular file)".
std::string ReadError(const std::string& path, const std::string& reason) {
  return "Cannot read " + path + " (" + reason + ")";
}

std::vector<std::string> ToLines(std::span<const std::string_view> lines) {
  // Copies each view into its own std::string, so the result no longer refers to the tables.
  return {lines.begin(), lines.end()};
}

} // namespace

std::span<const std::string_view> TMultiStringHolder::Lines(std::string_view name) const {
  // Only the two library file names have built-in lines. Any other name gets an empty span, and
  // Text then returns an empty string.
  if (name == kChordsFileName)
    return kDefaultChordLines;
  if (name == kScaleTemplatesFileName)
    return kDefaultScaleTemplateLines;
  return {};
}

std::string TMultiStringHolder::Text(std::string_view name) const {
  return LibraryFileText(Lines(name));
}

// Every line, the last included, is followed by kLibraryLineBreak. An empty span gives an empty
// text.
std::string LibraryFileText(std::span<const std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += kLibraryLineBreak;
  }
  return text;
}

std::vector<std::string> SplitLibraryText(std::string_view bytes, size_t maxLines) {
  const std::string text = DecodeLibraryText(bytes);
  std::vector<std::string> lines;
  size_t start = 0;
  // The loop stops once maxLines + 1 lines exist, so the caller can see that the limit was passed
  // without the whole text being split.
  while (start < text.size() && lines.size() <= maxLines) {
    // CR LF counts as one break; a lone CR or LF counts as one each. "a\r\nb\n" gives "a" and "b".
    // A break at the very end adds no empty line because start reaches the end, while "a\n\nb"
    // keeps the empty middle line.
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.emplace_back(text, start);
      break;
    }
    lines.emplace_back(text, start, end - start);
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

TLibraryFile LoadLibraryFile(const std::string& path,
                             std::span<const std::string_view> defaultText) {
  TLibraryFile result;
  try {
    // A missing file is first written from the default text, after creating its directory. Any
    // exception from creating the directory or writing the file is swallowed.
    if (!IsExistingFile(path)) {
      const std::string text = LibraryFileText(defaultText);
      // Without a file the library is still there, from the default text.
      try {
        ForceDirectories(PathToUtf8(Utf8ToPath(path).parent_path()));
        WriteFileAtomically(path, text);
      } catch (const std::exception&) {
      }
      // If the file still does not exist, the default lines are returned with no error, so the
      // library works without a writable folder.
      if (!IsExistingFile(path)) {
        result.Lines = ToLines(defaultText);
        return result;
      }
    }
    const TFileContent file = ReadSmallFile(Utf8ToPath(path), kMaxLibraryFileSize);
    // Every status other than Read ends the function. Missing returns the default lines, and the
    // others return an error text with no lines.
    switch (file.Status) {
    case TFileReadStatus::Read:
      break;
    case TFileReadStatus::Missing: // gone since it was looked at
      result.Lines = ToLines(defaultText);
      return result;
    case TFileReadStatus::NotRegular:
      result.Error = ReadError(path, "not a regular file");
      return result;
    case TFileReadStatus::TooLarge:
      // Integer division shows the limit in whole megabytes, rounded down.
      result.Error = ReadError(
          path, "larger than " + std::to_string(kMaxLibraryFileSize / kBytesPerMegabyte) + " MB");
      return result;
    case TFileReadStatus::Failed:
      result.Error = ReadError(path, file.Error.message());
      return result;
    }
    // SplitLibraryText returns at most kMaxLibraryLines + 1 lines, so reaching that count means
    // the file is over the limit. The whole file is then refused rather than cut short.
    result.Lines = SplitLibraryText(file.Content, kMaxLibraryLines);
    if (result.Lines.size() > kMaxLibraryLines) {
      result.Lines.clear();
      result.Error = ReadError(path, "more than " + std::to_string(kMaxLibraryLines) + " lines");
    }
  } catch (const std::bad_alloc&) {
    result.Lines.clear();
    result.Error = ReadError(path, "not enough memory");
  }
  return result;
}

} // namespace krelto
