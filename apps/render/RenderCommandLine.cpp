/*
 * Turns the krelto-render command line into a TCommandLine, builds its help text and decides
 * whether a state file is handed to the plugin as a bank or as a program. ParseCommandLine reads
 * every argument first and keeps the first mistake. It then checks in this order: help or version
 * return at once, preset and chunk exclude each other, chord export returns with no MIDI file, and
 * a render needs exactly one MIDI file and in-range numbers before its output name is derived.
 */
#include "render/RenderCommandLine.h"

#include "model/QvlMidi.h"
#include "render/Render.h"
#include "vst/VSTBankChunk.h"
#include "vst/VSTVendorCalls.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace krelto::render {

namespace {

namespace fs = std::filesystem;

// Decimal only: no sign on unsigned values, no blanks, nothing after the digits.
template <class T> T Number(std::string_view option, std::string_view text) {
  T value{};
  // std::from_chars takes no leading blank or plus sign, so " 512" and "+48000" fail. "-1" fails
  // for uint64_t instead of wrapping, and a value beyond the type's range sets
  // result_out_of_range.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping short of the end is a mistake too: "512k" parses 512 but leaves "k", so it is refused
  // rather than read as 512.
  if (ec != std::errc() || end != text.data() + text.size())
    throw TUsageError(std::string(option) + " needs a" +
                      (std::is_unsigned_v<T> ? "n unsigned 64-bit" : "") + " number, not \"" +
                      std::string(text) + "\"");
  return value;
}

// The chord export's code as a number and as the four characters it spells.
std::string VendorCallCode() {
  const auto code = static_cast<uint32_t>(vst::kVendorExportChords);
  std::string text = "0x";
  // Eight hex digits, most significant nibble first: shift walks 28, 24, ..., 0, and each nibble
  // indexes the digit string.
  for (int shift = 28; shift >= 0; shift -= 4)
    text += "0123456789ABCDEF"[(code >> shift) & 0xF];
  text += " (\"";
  // Then the four bytes from the high one down, each cast to a char, so the characters come in the
  // same order as the hex digits above.
  for (int shift = 24; shift >= 0; shift -= 8)
    text += static_cast<char>((code >> shift) & 0xFF);
  return text + "\")";
}

} // namespace

// Arguments are read left to right. An option that takes a value consumes the next argument
// whatever it looks like, so "--out --help" sets OutputPath to "--help" rather than asking for
// help.
TCommandLine ParseCommandLine(int argc, const char* const* argv) {
  TCommandLine line;
  if (argc > 0)
    line.ExecutablePath = argv[0];
  std::vector<std::string_view> positional;
  bool optionsEnded = false;
  // Help and version win over any mistake on the line; otherwise the first mistake is told.
  std::optional<TUsageError> mistake;
  for (int i = 1; i < argc; ++i) {
    try {
      const std::string_view arg = argv[i];
      if (optionsEnded) {
        positional.push_back(arg);
        continue;
      }
      // Throws when the option is the last argument. Otherwise it advances i past the value so the
      // loop never sees it again, even when Number then rejects that value.
      auto value = [&]() -> std::string_view {
        if (i + 1 >= argc)
          throw TUsageError(std::string(arg) + " needs a value");
        return argv[++i];
      };
      if (arg == "--")
        optionsEnded = true;
      else if (arg == "-h" || arg == "--help")
        line.ShowHelp = true;
      else if (arg == "--version")
        line.ShowVersion = true;
      else if (arg == "-q" || arg == "--quiet")
        line.Quiet = true;
      else if (arg == "--preset")
        line.PresetPath = value();
      else if (arg == "--chunk")
        line.ChunkPath = value();
      else if (arg == "--export-chords")
        line.ExportChordsPath = value();
      else if (arg == "-o" || arg == "--out")
        line.OutputPath = value();
      else if (arg == "--plugin")
        line.PluginPath = value();
      else if (arg == "--sample-rate")
        line.SampleRate = Number<double>(arg, value());
      else if (arg == "--block-size")
        line.BlockSize = Number<int32_t>(arg, value());
      else if (arg == "--lowest-octave")
        line.LowestOctave = Number<int32_t>(arg, value());
      else if (arg == "--seed")
        line.Seed = Number<uint64_t>(arg, value());
      else if (arg.size() > 1 && arg[0] == '-')
        throw TUsageError("unknown option " + std::string(arg));
      else
        positional.push_back(arg);
    } catch (const TUsageError& e) {
      // Parsing goes on after a mistake, so a later -h or --version still wins. For example,
      // "--seed x --help" shows help instead of the seed error.
      if (!mistake)
        mistake = e;
    }
  }
  if (line.ShowHelp || line.ShowVersion)
    return line;
  if (mistake)
    throw *mistake;
  if (!line.PresetPath.empty() && !line.ChunkPath.empty())
    throw TUsageError("--preset and --chunk exclude each other");
  // Chord export returns here, before the MIDI file and the --sample-rate, --block-size and
  // --lowest-octave ranges are checked, and OutputPath stays empty.
  if (!line.ExportChordsPath.empty()) {
    if (!positional.empty())
      throw TUsageError("--export-chords plays no MIDI file: unexpected argument \"" +
                        std::string(positional.front()) + "\"");
    if (!line.OutputPath.empty())
      throw TUsageError("--export-chords names its own output: give no --out");
    return line;
  }
  if (positional.empty())
    throw TUsageError("no MIDI file given");
  if (positional.size() > 1)
    throw TUsageError("unexpected argument \"" + std::string(positional[1]) +
                      "\": give exactly one MIDI file");
  line.InputPath = positional.front();
  // Written as a negated range test so that a NaN, which from_chars accepts as "nan", fails both
  // comparisons and is refused.
  if (!(line.SampleRate >= kMinSampleRate && line.SampleRate <= kMaxSampleRate))
    throw TUsageError("--sample-rate must lie between 8000 and 384000");
  if (line.BlockSize < kMinBlockSize || line.BlockSize > kMaxBlockSize)
    throw TUsageError("--block-size must lie between " + std::to_string(kMinBlockSize) + " and " +
                      std::to_string(kMaxBlockSize));
  if (line.LowestOctave &&
      (*line.LowestOctave < kMinLowestOctave || *line.LowestOctave > kMaxLowestOctave))
    throw TUsageError("--lowest-octave must be 0, -1 or -2");
  if (line.OutputPath.empty()) {
    // The default output sits beside the input with the extension replaced: "songs/a.mid" gives
    // "songs/a-krelto.mid", and "song" with no extension gives "song-krelto.mid".
    fs::path out(line.InputPath);
    out.replace_filename(out.stem().string() + "-krelto.mid");
    line.OutputPath = out.string();
  }
  return line;
}

// Raw strings are spliced with computed parts: the vendor call code and the input limit in hours,
// where the int cast drops any fraction of an hour.
std::string UsageText() {
  return R"(Usage: krelto-render [options] INPUT.mid
       krelto-render --export-chords FILE.mid [--preset FILE | --chunk FILE] [--plugin PATH]

Plays a Standard MIDI File through the Krelto VST plugin, as a host plays a MIDI track
(transport running from the start, the file's tempo and time signature), writes the plugin's
MIDI output to a MIDI file and prints the chord each trigger played.

Options:
  --preset FILE        load a preset file (.quorvel4p) before playing
  --chunk FILE         load a state chunk a host saved (program or bank) before playing
  --export-chords FILE play nothing: write the chords of the loaded preset or chunk (else the
                       plugin's own start-up setup) to FILE as the plugin exports them, one
                       bar per trigger from C to B at 120 bpm, each as its preview plays it.
                       The plugin is asked through its vendor-specific call: effVendorSpecific
                       with index )" +
         VendorCallCode() + R"( and ptr pointing to a void*, which the
                       plugin sets to its copy of the file's bytes; the answer is their count
  -o, --out FILE       the MIDI file to write (default: INPUT-krelto.mid beside the input);
                       an existing file is replaced only once the new one is complete
  --sample-rate HZ     sample rate of the simulated host (default 44100)
  --block-size N       samples per audio block (default 512)
  --seed N             the plugin's random seed (0 to 18446744073709551615): the same seed
                       and inputs give the same output file at any block size. Sets the
                       environment variable KRELTO_SEED, which the plugin reads when it
                       starts; without either, each run draws its own random spreads
  --plugin PATH        the plugin library (default: the Krelto.so installed with this
                       tool, else the first in ~/.vst, /usr/local/lib/vst, /usr/lib/vst)
  --lowest-octave N    octave number of MIDI note 0 in note names: 0, -1 or -2 (default
                       -2, as the plugin numbers them until its user picks another)
  -q, --quiet          print nothing but errors
  -h, --help           show this text
  --version            show the version

)" + std::string("Inputs lasting more than ") +
         std::to_string(static_cast<int>(kMaxInputSeconds / kSecondsPerHour)) +
         " hours are refused." + R"(

Exit codes: 0 done, 1 wrong command line, 2 unusable MIDI file, 3 unusable plugin library,
4 preset or chunk that does not load, 5 output not written, 6 any other failure,
7 output written but notes were still on when the transport stopped (also with -q).
)";
}

TStateKind ClassifyState(std::span<const uint8_t> bytes) {
  if (bytes.empty())
    return TStateKind::Program;
  // An empty file was already sent as a program. Here rest is shortened only through
  // TakeBankEntry, and the file counts as a bank only when every entry up to its last byte is
  // complete, so a trailing fragment after whole entries makes it a program.
  for (std::span<const uint8_t> rest = bytes; !rest.empty();) {
    const auto entry = vst::TakeBankEntry(rest);
    if (!entry || !entry->Complete)
      return TStateKind::Program;
  }
  return TStateKind::Bank;
}

} // namespace krelto::render
