// krelto-render: plays a Standard MIDI File through the Krelto plugin library, as a host plays a
// MIDI track, writes what the plugin sends back as a MIDI file and prints what it played. With
// --export-chords it plays nothing and saves the chords the plugin exports instead.
#include "Units/QvlEnvironment.h"
#include "host/HostedPlugin.h"
#include "host/PluginLibrary.h"
#include "midifile/MidiFile.h"
#include "render/Render.h"
#include "render/RenderCommandLine.h"
#include "render/RenderSummary.h"
#include "tools/ToolCommandLine.h"
#include "tools/ToolFiles.h"
#include "tools/ToolMidiFiles.h"
#include "vst/VSTAbi.h"
#include "vst/VSTVendorCalls.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>

using namespace krelto;
using namespace krelto::render;

namespace {

constexpr int kProgressWidth = 40;
constexpr int kProgressSteps = 100;
// Renderings shorter than this never show the bar: it would only flicker.
constexpr std::chrono::milliseconds kProgressDelay{300};

std::vector<uint8_t> ReadStateFile(const std::string& path, const char* what) {
  try {
    return tools::ReadRegularFile(path, kMaxStateFileSize, what);
  } catch (const tools::TFileError& e) {
    throw tools::TToolError(kExitPreset, e.what());
  }
}

// The plugin's answer alone says whether the state loaded; a plugin that refuses one tells its
// user why on standard error, as it does in any host with no editor open.
void LoadState(host::THostedPlugin& plugin, const TCommandLine& options) {
  const bool isPreset = !options.PresetPath.empty();
  const std::string& path = isPreset ? options.PresetPath : options.ChunkPath;
  if (path.empty())
    return;
  const char* kind = isPreset ? "preset" : "state chunk";
  const std::vector<uint8_t> bytes = ReadStateFile(path, kind);
  // A preset file holds one program; a host's saved state may be a program or a bank.
  const bool asProgram = isPreset || ClassifyState(bytes) == TStateKind::Program;
  if (plugin.SetChunk(bytes, asProgram) == 0)
    throw tools::TToolError(kExitPreset, path + ": the plugin did not load this " + kind);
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

std::string Plural(int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

smf::TMidiFile LoadInput(const std::string& path) {
  smf::TMidiFile input;
  try {
    input = smf::LoadMidiFile(path);
  } catch (const smf::TMidiFileError& e) {
    throw tools::TToolError(kExitInput, e.what());
  }
  // Refused before playing: such a file would only end after hours of rendering.
  if (const double seconds = InputSeconds(input); seconds > kMaxInputSeconds) {
    char text[128];
    std::snprintf(text, sizeof text, ": lasts %.1f hours, longer than the %.0f hours played",
                  seconds / kSecondsPerHour, kMaxInputSeconds / kSecondsPerHour);
    throw tools::TToolError(kExitInput, path + text);
  }
  return input;
}

// The plugin made through its library's entry point, as a host makes it.
struct TLoadedPlugin {
  explicit TLoadedPlugin(const TCommandLine& options)
      : Path(host::FindPlugin(options.PluginPath, options.ExecutablePath)),
        Library(host::LoadPluginLibrary(Path)), Plugin(Library->Entry) {
    if (!Plugin || Plugin.Effect()->magic != vst::kEffectMagic)
      throw tools::TToolError(kExitPlugin, Path + ": the library's entry point made no VST plugin");
  }
  std::string Path;
  std::unique_ptr<host::TPluginLibrary> Library;
  host::THostedPlugin Plugin;
};

// The plugin writes the file's bytes itself (vst/VSTVendorCalls.h); the tool only saves them.
int ExportChords(const TCommandLine& options) {
  const std::string& path = options.ExportChordsPath;
  if (std::string problem = tools::WritableTargetProblem(path); !problem.empty())
    throw tools::TToolError(kExitOutput, problem);
  TLoadedPlugin loaded(options);
  LoadState(loaded.Plugin, options);
  void* data = nullptr;
  const vst::VstIntPtr size =
      loaded.Plugin.Dispatch(vst::effVendorSpecific, vst::kVendorExportChords, 0, &data);
  if (size <= 0 || !data)
    throw tools::TToolError(kExitPlugin, loaded.Path + ": the plugin exported no chords");
  const auto* bytes = static_cast<const uint8_t*>(data);
  try {
    tools::WriteFileReplacing(path, {bytes, static_cast<size_t>(size)});
  } catch (const tools::TFileError& e) {
    throw tools::TToolError(kExitOutput, e.what());
  }
  if (!options.Quiet)
    std::printf("Chords written to %s\n", path.c_str());
  return kExitOk;
}

int Run(const TCommandLine& options) {
  // Before the plugin exists: it reads the seed when it starts.
  if (options.Seed)
    SetEnvironmentText(kSeedVariable, std::to_string(*options.Seed));
  if (!options.ExportChordsPath.empty())
    return ExportChords(options);
  const smf::TMidiFile input = LoadInput(options.InputPath);
  // Checked before playing as well as when writing, so a wrong path costs no rendering time.
  if (std::string problem = tools::WritableTargetProblem(options.OutputPath); !problem.empty())
    throw tools::TToolError(kExitOutput, problem);

  TLoadedPlugin loaded(options);
  host::THostedPlugin& plugin = loaded.Plugin;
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
    throw tools::TToolError(kExitOutput, e.what());
  }

  if (!options.Quiet) {
    TSummaryInfo info;
    info.InputName = options.InputPath;
    info.OutputName = options.OutputPath;
    info.PresetName = !options.PresetPath.empty() ? options.PresetPath : options.ChunkPath;
    info.SampleRate = options.SampleRate;
    info.BlockSize = options.BlockSize;
    info.LowestOctave = options.LowestOctave.value_or(kDefaultLowestOctave);
    info.Seed = options.Seed;
    std::fputs(FormatSummary(input, output, result, info).c_str(), stdout);
    std::fflush(stdout);
  }
  // A stuck note is the plugin's fault, not the file's: the output is written for inspection,
  // and scripts learn of it by the exit code even when nothing else is printed.
  if (result.StillSounding > 0)
    throw tools::TToolError(kExitNotesLeftOn,
                            Plural(result.StillSounding, "output note was", "output notes were") +
                                " still on when the transport stopped (" + options.OutputPath +
                                " was written)");
  return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
  const tools::TUtf8Arguments args(argc, argv);
  return tools::RunTool("krelto-render", [&] {
    const TCommandLine options = ParseCommandLine(args.Count(), args.Values());
    if (options.ShowHelp) {
      std::fputs(UsageText().c_str(), stdout);
      return kExitOk;
    }
    if (options.ShowVersion) {
      std::fputs(tools::VersionText("krelto-render").c_str(), stdout);
      return kExitOk;
    }
    return Run(options);
  });
}
