// krelto-render: plays a Standard MIDI File through the Krelto plugin library, as a host plays a
// MIDI track, writes what the plugin sends back as a MIDI file and prints what it played.
#include "MidiFile.h"
#include "Render.h"
#include "RenderCommandLine.h"
#include "RenderSummary.h"
#include "StateCheck.h"
#include "host/TestHost.h"
#include "vst/VSTAbi.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace krelto;
using namespace krelto::render;

namespace {

constexpr int kProgressWidth = 40;
constexpr int kProgressSteps = 100;
// Renderings shorter than this never show the bar: it would only flicker.
constexpr std::chrono::milliseconds kProgressDelay{300};

// A failure with the exit code that tells its kind to scripts.
struct TFailure {
  int ExitCode;
  std::string Message;
};

std::vector<uint8_t> ReadStateFile(const std::string& path, const char* what) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw TFailure{kExitPreset, path + ": no such " + std::string(what) + " file"};
  if (std::filesystem::file_size(path, ec) > kMaxStateFileSize)
    throw TFailure{kExitPreset, path + ": too large for a " + std::string(what)};
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  if (!in && !in.eof())
    throw TFailure{kExitPreset, path + ": cannot read the file"};
  return bytes;
}

void LoadState(testhost::TTestPlugin& plugin, const TCommandLine& options) {
  const bool isPreset = !options.PresetPath.empty();
  const std::string& path = isPreset ? options.PresetPath : options.ChunkPath;
  if (path.empty())
    return;
  const std::vector<uint8_t> bytes = ReadStateFile(path, isPreset ? "preset" : "chunk");
  const TStateKind kind = ClassifyState(bytes);
  if (kind == TStateKind::Invalid || (isPreset && kind != TStateKind::Program))
    throw TFailure{kExitPreset, path + ": not a Krelto " +
                                    std::string(isPreset ? "preset" : "state chunk") + " (" +
                                    DescribeStateProblem(bytes) + ")"};
  const std::string failure = CheckProgramChunk(ProgramChunk(bytes));
  if (!failure.empty())
    throw TFailure{kExitPreset, path + ": does not load: " + failure};
  if (plugin.SetChunk(bytes, kind == TStateKind::Program) == 0)
    throw TFailure{kExitPreset, path + ": the plugin could not load it"};
}

class TProgressBar {
 public:
  explicit TProgressBar(bool shown) : FShown(shown), FStart(std::chrono::steady_clock::now()) {}
  ~TProgressBar() { Clear(); }
  void Show(double done) {
    const int step = static_cast<int>(done * kProgressSteps);
    if (!FShown || step == FLastStep || std::chrono::steady_clock::now() - FStart < kProgressDelay)
      return;
    FLastStep = step;
    const int filled = static_cast<int>(done * kProgressWidth);
    std::printf("\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                std::string(static_cast<size_t>(kProgressWidth - filled), '.').c_str(), step);
    std::fflush(stdout);
  }
  void Clear() {
    if (FShown && FLastStep >= 0)
      std::printf("\r%*s\r", kProgressWidth + 8, "");
    FLastStep = -1;
  }

 private:
  bool FShown;
  std::chrono::steady_clock::time_point FStart;
  int FLastStep = -1;
};

int Run(const TCommandLine& options) {
  smf::TMidiFile input;
  try {
    input = smf::LoadMidiFile(options.InputPath);
  } catch (const smf::TMidiFileError& e) {
    throw TFailure{kExitInput, e.what()};
  }

  const std::string pluginPath = FindPlugin(options.PluginPath, options.ExecutablePath);
  std::unique_ptr<testhost::TPluginLibrary> library;
  try {
    library = std::make_unique<testhost::TPluginLibrary>(pluginPath);
  } catch (const std::exception& e) {
    throw TFailure{kExitPlugin, pluginPath + " is not a VST plugin library: " + e.what()};
  }
  testhost::TTestPlugin plugin(*library);
  if (!plugin || plugin.Effect()->magic != vst::kEffectMagic)
    throw TFailure{kExitPlugin, pluginPath + ": the library's entry point made no VST plugin"};
  LoadState(plugin, options);

  TProgressBar progress(!options.Quiet && isatty(STDOUT_FILENO));
  TRenderOptions renderOptions;
  renderOptions.SampleRate = options.SampleRate;
  renderOptions.BlockSize = options.BlockSize;
  renderOptions.Progress = [&](double done) { progress.Show(done); };
  const TRenderResult result = Render(plugin, input, renderOptions);
  progress.Clear();

  const smf::TMidiFile output = MakeOutputFile(input, result, options.SampleRate);
  try {
    smf::SaveMidiFile(options.OutputPath, output);
  } catch (const smf::TMidiFileError& e) {
    throw TFailure{kExitOutput, e.what()};
  }

  if (!options.Quiet) {
    TSummaryInfo info;
    info.InputName = options.InputPath;
    info.OutputName = options.OutputPath;
    info.PresetName = !options.PresetPath.empty() ? options.PresetPath : options.ChunkPath;
    info.SampleRate = options.SampleRate;
    info.BlockSize = options.BlockSize;
    info.LowestOctave = options.LowestOctave ? *options.LowestOctave : LowestOctaveFromSettings();
    std::fputs(FormatSummary(input, output, result, info).c_str(), stdout);
  }
  return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
  try {
    const TCommandLine options = ParseCommandLine(argc, argv);
    if (options.ShowHelp) {
      std::fputs(UsageText().c_str(), stdout);
      return kExitOk;
    }
    return Run(options);
  } catch (const TUsageError& e) {
    std::fprintf(stderr, "krelto-render: %s (see --help)\n", e.what());
    return kExitUsage;
  } catch (const TFailure& f) {
    std::fprintf(stderr, "krelto-render: %s\n", f.Message.c_str());
    return f.ExitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krelto-render: %s\n", e.what());
    return kExitOther;
  }
}
