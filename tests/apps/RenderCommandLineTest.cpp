// krelto-render and krelto-demo as a user runs them: through the built executables, which load
// the built plugin library by its VST entry point.
#include "render/RenderCommandLine.h"
#include "KreltoVersion.h"
#include "Units/QvlBytes.h"
#include "core/ChordMidiExport.h"
#include "demophrase/DemoPhrase.h"
#include "host/TestHost.h"
#include "midifile/MidiFile.h"
#include "midifile/TempoMap.h"
#include "plugin/Plugin.h"
#include "tools/ToolMidiFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

using namespace krelto;
using namespace krelto::render;
namespace fs = std::filesystem;

namespace {

struct TRun {
  int ExitCode;
  std::string Out;
  std::string Err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Spit(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class RenderCommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() /
           ("krelto-cli-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(FDir);
    fs::create_directories(FDir / "data");
    // Neither the executables nor the module made here see the machine's presets or settings.
    setenv("KRELTO_DATA_ROOT", (FDir / "data").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KRELTO_DATA_ROOT");
    fs::remove_all(FDir);
  }

  // Run in the test's folder, so what a tool wrongly makes in its working folder is found there;
  // under a time limit, so a tool that waits on a pipe fails instead of hanging the test. The
  // prelude runs in the shell before the tool (limits, signals).
  TRun Run(const std::string& program, const std::vector<std::string>& args,
           const std::string& prelude = "") {
    std::string command =
        "cd " + Quote(FDir.string()) + " && " + prelude + "timeout 60 " + Quote(program);
    for (const std::string& a : args)
      command += " " + Quote(a);
    command +=
        " >" + Quote((FDir / "out.txt").string()) + " 2>" + Quote((FDir / "err.txt").string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(FDir / "out.txt"),
            Slurp(FDir / "err.txt")};
  }
  // The renderer on this build's library, named, so that no plugin folder of the build or the
  // machine decides which one plays (a later --plugin wins).
  TRun Render(std::vector<std::string> args, const std::string& prelude = "") {
    args.insert(args.begin(), {"--plugin", KRELTO_PLUGIN_PATH});
    return Run(KRELTO_RENDER_PATH, args, prelude);
  }

  std::string Path(const char* name) const { return (FDir / name).string(); }

  // A preset (or with program false, a bank chunk as a host saves it) written by the plugin
  // itself after the test shaped a module.
  std::string SavePreset(const char* name, const std::function<void(TKreltoCore&)>& shape,
                         bool program = true) {
    testhost::TTestPlugin host(&CreatePluginEffect);
    auto* module = &dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(host.Effect()))->Core();
    module->ResetSetup();
    shape(*module);
    Spit(FDir / name, host.GetChunk(program));
    return Path(name);
  }

  fs::path FDir;
};

// mido (Debian's python3-mido), a MIDI library that shares no code with ours, must find the
// same note-ons at the same times in a file we wrote.
void ExpectIndependentReaderAgrees(const std::string& path, const smf::TMidiFile& ours) {
  if (std::system("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") != 0) {
    if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
      ADD_FAILURE() << "python3-mido is missing (scripts/install-deps.sh --test installs it)";
    return;
  }
  const fs::path listing = fs::path(path).replace_extension(".txt");
  const std::string command =
      "/usr/bin/python3 -c \"import mido, sys\n"
      "t = 0\n"
      "for m in mido.MidiFile(sys.argv[1]):\n"
      "    t += m.time\n"
      "    if m.type == 'note_on' and m.velocity > 0: print('%.6f %d' % (t, m.note))\n\" " +
      Quote(path) + " >" + Quote(listing.string());
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(listing);
  std::vector<std::pair<double, int>> theirs;
  for (std::pair<double, int> on; in >> on.first >> on.second;)
    theirs.push_back(on);
  const smf::TTempoMap map(ours);
  size_t i = 0;
  for (const smf::TEvent& e : ours.Tracks.at(0).Events) {
    if (e.Kind != smf::TEventKind::Channel || (e.Status & 0xF0) != 0x90 || e.Data2 == 0)
      continue;
    ASSERT_LT(i, theirs.size());
    EXPECT_NEAR(theirs[i].first, map.Seconds(e.Tick), 1e-5) << i;
    EXPECT_EQ(theirs[i].second, e.Data1) << i;
    ++i;
  }
  EXPECT_EQ(i, theirs.size());
  EXPECT_GT(i, 0u);
}

std::string LibcPath() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&std::abort), &info);
  return info.dli_fname;
}

} // namespace

TEST_F(RenderCommandLineTest, FailuresAreOneLineWithTheirOwnExitCode) {
  smf::SaveMidiFile(Path("ok.mid"), demo::DemoPhrase());
  Spit(FDir / "text.mid", {'h', 'e', 'l', 'l', 'o', '\n'});
  Spit(FDir / "notes.txt", {'n', 'o', 'p', 'e'});
  // At the slowest tempo a tick of a 1-tick quarter lasts 16.8 s: two days in 10000 ticks.
  smf::TMidiFile endless;
  endless.Format = 0;
  endless.Division = smf::TDivision::PerQuarter(1);
  endless.Tracks.push_back({{smf::TEvent::Tempo(0, 0xFFFFFF), smf::TEvent::Channel(0, 0x90, 60, 1),
                             smf::TEvent::Channel(10000, 0x80, 60, 0)}});
  smf::SaveMidiFile(Path("endless.mid"), endless);
  // Nothing ever writes to the pipe: a tool that opens it to read would wait for ever.
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  const std::string ok = Path("ok.mid");
  const std::string folder = FDir.string();
  const std::string pipe = Path("pipe");
  const struct {
    std::vector<std::string> Args;
    int ExitCode;
    std::string Message;
  } cases[] = {
      {{}, kExitUsage, "no MIDI file given"},
      {{ok, "--block-size", "0"}, kExitUsage, "--block-size must lie between"},
      {{ok, "--sample-rate", "fast"}, kExitUsage, "--sample-rate needs a number"},
      {{ok, "--bogus"}, kExitUsage, "unknown option --bogus"},
      {{ok, Path("other.mid")}, kExitUsage, "unexpected argument \"" + Path("other.mid") + "\""},
      {{ok, "--seed", "-1"}, kExitUsage, "--seed needs an unsigned 64-bit number, not \"-1\""},
      {{ok, "--seed", "18446744073709551616"}, kExitUsage, "--seed needs an unsigned 64-bit"},
      {{Path("missing.mid")},
       kExitInput,
       Path("missing.mid") + ": cannot open the file: No such file or directory"},
      {{Path("text.mid")}, kExitInput, "not a Standard MIDI File"},
      {{folder}, kExitInput, folder + ": is a folder, not a MIDI file"},
      {{pipe}, kExitInput, pipe + ": is a named pipe, not a MIDI file"},
      {{"/dev/null"}, kExitInput, "/dev/null: is a device, not a MIDI file"},
      {{Path("endless.mid")}, kExitInput, "longer than the 24 hours played"},
      {{ok, "--plugin", Path("notes.txt")}, kExitPlugin, "is not a VST plugin library"},
      {{ok, "--plugin", LibcPath()}, kExitPlugin, "no VSTPluginMain in"},
      {{ok, "--plugin", pipe}, kExitPlugin, pipe + ": is a named pipe, not a plugin library"},
      {{ok, "--preset", Path("missing.quorvel4p")},
       kExitPreset,
       Path("missing.quorvel4p") + ": cannot open the file: No such file or directory"},
      {{ok, "--preset", pipe}, kExitPreset, pipe + ": is a named pipe, not a preset"},
      {{ok, "--preset", "/dev/null"}, kExitPreset, "/dev/null: is a device, not a preset"},
      {{ok, "--chunk", folder}, kExitPreset, folder + ": is a folder, not a state chunk"},
      {{ok, "--out", Path("no-such-folder/x.mid")},
       kExitOutput,
       Path("no-such-folder/x.mid") + ": cannot write the file: No such file or directory"},
      {{ok, "--out", folder}, kExitOutput, folder + ": is a folder, not a file"},
      {{ok, "--out", "/dev/null"}, kExitOutput, "/dev/null: is a device, not a file"},
  };
  for (const auto& c : cases) {
    const TRun run = Render(c.Args);
    const std::string what = c.Args.empty() ? "(no arguments)" : c.Args.back();
    EXPECT_EQ(run.ExitCode, c.ExitCode) << what << ": " << run.Err;
    EXPECT_EQ(run.Err.rfind("krelto-render: ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_EQ(run.Out, "") << what;
  }
  EXPECT_TRUE(fs::is_fifo(pipe));
}

// Whether a preset or chunk loaded, the renderer learns from the plugin's answer alone; the
// plugin's own line on standard error says why, the renderer's line follows it.
TEST_F(RenderCommandLineTest, StatesThePluginRefusesEndWithThePluginsReason) {
  smf::SaveMidiFile(Path("ok.mid"), demo::DemoPhrase());
  const std::vector<uint8_t> demoPreset = demo::DemoPresetBytes();
  std::vector<uint8_t> wrongSignature = demoPreset;
  wrongSignature[8] = 'X';
  std::vector<uint8_t> demoBank = {0, 0, 0, 0};
  StoreLE32(demoBank, static_cast<uint32_t>(demoPreset.size()));
  demoBank.insert(demoBank.end(), demoPreset.begin(), demoPreset.end());
  std::vector<uint8_t> brokenBank = demoBank;
  brokenBank[4 + 8] = 'X';
  const struct {
    const char* File;
    std::vector<uint8_t> Bytes;
    const char* Option;
    const char* Reason;  // the plugin's
    int PluginLines = 1; // a bank's program is judged twice, in the loop and as the current one
  } cases[] = {
      {"empty.quorvel4p", {}, "--preset", "Stream read error"},
      {"short.quorvel4p", {'n', 'o', 'p', 'e'}, "--preset", "Stream read error"},
      {"text.quorvel4p",
       {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
       "--preset",
       "Invalid stream format"},
      {"cut.quorvel4p",
       {'m', 'm', 's', 't', 100, 0, 0, 0, 'T', 'P', 'F', '0'},
       "--preset",
       "Stream read error"},
      {"signature.quorvel4p", wrongSignature, "--preset", "Invalid stream format"},
      {"bank.quorvel4p", demoBank, "--preset", "Invalid stream format"},
      {"broken.bank", brokenBank, "--chunk", "Invalid stream format", 2},
      {"empty.chunk", {}, "--chunk", "Stream read error"},
  };
  for (const auto& c : cases) {
    Spit(FDir / c.File, c.Bytes);
    const TRun run = Render({Path("ok.mid"), c.Option, Path(c.File)});
    EXPECT_EQ(run.ExitCode, kExitPreset) << c.File << ": " << run.Err;
    std::string expected;
    for (int i = 0; i < c.PluginLines; ++i)
      expected += "Krelto: Load Preset: Error loading preset. \"" + std::string(c.Reason) + "\"\n";
    expected += "krelto-render: " + Path(c.File) + ": the plugin did not load this " +
                (std::string(c.Option) == "--preset" ? "preset" : "state chunk") + "\n";
    EXPECT_EQ(run.Err, expected) << c.File;
    EXPECT_EQ(run.Out, "") << c.File;
  }
  // The same bank loads as a host's state, so the failures above were the plugin's verdicts.
  Spit(FDir / "demo.bank", demoBank);
  const TRun bank = Render({Path("ok.mid"), "-q", "--chunk", Path("demo.bank")});
  EXPECT_EQ(bank.ExitCode, kExitOk) << bank.Err;
  EXPECT_EQ(bank.Err, "");
}

// Every tool answers -h, --help and --version, and refuses what it does not know in one line.
TEST_F(RenderCommandLineTest, EveryToolAnswersHelpAndVersionAndRefusesStrayArguments) {
  const struct {
    const char* Program;
    const char* Name;
    std::vector<std::string> Stray; // arguments the tool must refuse
  } tools[] = {
      {KRELTO_RENDER_PATH, "krelto-render", {"--frobnicate"}},
      {KRELTO_DEMO_PATH, "krelto-demo", {"--frobnicate"}},
      {KRELTO_DEMO_PATH, "krelto-demo", {"one", "two"}},
      {KRELTO_DEMO_PATH, "krelto-demo", {}},
      {KRELTO_INFO_PATH, "krelto-info", {"-x"}},
      {KRELTO_INFO_PATH, "krelto-info", {KRELTO_PLUGIN_PATH, "extra"}},
  };
  for (const auto& tool : tools) {
    const std::string name = tool.Name;
    for (const char* option : {"-h", "--help", "--version"}) {
      const TRun run = Run(tool.Program, {option});
      EXPECT_EQ(run.ExitCode, kExitOk) << name << " " << option;
      EXPECT_EQ(run.Err, "") << name << " " << option;
      if (std::string(option) == "--version")
        EXPECT_EQ(run.Out, name + " " KRELTO_PROJECT_VERSION " (Krelto)\n");
      else
        EXPECT_EQ(run.Out.rfind("Usage: " + name, 0), 0u)
            << name << " " << option << ": " << run.Out;
    }
    const TRun stray = Run(tool.Program, tool.Stray);
    EXPECT_EQ(stray.ExitCode, kExitUsage) << name;
    EXPECT_EQ(stray.Err.rfind(name + ": ", 0), 0u) << stray.Err;
    EXPECT_EQ(std::count(stray.Err.begin(), stray.Err.end(), '\n'), 1) << stray.Err;
    std::vector<std::string> strayAndHelp = tool.Stray;
    strayAndHelp.push_back("--help");
    EXPECT_EQ(Run(tool.Program, strayAndHelp).ExitCode, kExitOk) << name;
  }
  // Help is help, wherever it stands; it never becomes a folder or an input.
  EXPECT_EQ(Run(KRELTO_DEMO_PATH, {"demo", "--version"}).ExitCode, kExitOk);
  EXPECT_FALSE(fs::exists(FDir / "--help"));
  EXPECT_FALSE(fs::exists(FDir / "demo"));
  // A folder that starts with a dash is still reachable.
  EXPECT_EQ(Run(KRELTO_DEMO_PATH, {"--", "-demo"}).ExitCode, kExitOk);
  EXPECT_TRUE(fs::is_regular_file(FDir / "-demo" / "demo-phrase.mid"));

  const std::string help = Render({"--help"}).Out;
  for (const char* documented :
       {"--seed N", "KRELTO_SEED", "7 output written but notes were still on"})
    EXPECT_NE(help.find(documented), std::string::npos) << documented;
}

// The plugin tells hosts the product version the tools print, so that a new release in
// CMakeLists.txt reaches both.
TEST_F(RenderCommandLineTest, ThePluginShowsHostsTheProductVersion) {
  const TRun info = Run(KRELTO_INFO_PATH, {KRELTO_PLUGIN_PATH});
  ASSERT_EQ(info.ExitCode, kExitOk) << info.Err;
  const std::string expected = "Version     : " + std::to_string(version::kVstVendorVersion) + "\n";
  EXPECT_NE(info.Out.find(expected), std::string::npos) << "no \"" << expected << "\" in:\n"
                                                        << info.Out;
}

// The worked chord through the executable and the plugin library: a preset with C-E-G at start
// delays 0, 100 and 200 ms, note 60 at the start.
TEST_F(RenderCommandLineTest, WorkedChordFromAPresetFileOrAHostsBankChunk) {
  const auto worked = [](TKreltoCore& m) {
    {
      auto edit = m.EditSetup();
      TTriggerItem& c = edit.Setup().Triggers[0];
      c.ChordNotes.Clear();
      c.ChordNotes.Append(0, 0);
      c.ChordNotes.Append(4, 1);
      c.ChordNotes.Append(7, 2);
    }
    m.SetParameterByName("Note2 Start", 100);
    m.SetParameterByName("Note3 Start", 200);
  };
  const std::string preset = SavePreset("Worked.quorvel4p", worked);
  const std::string bank = SavePreset("worked.bank", worked, false);
  smf::TMidiFile input;
  input.Tracks.push_back(
      {{smf::TEvent::Channel(0, 0x90, 60, 100), smf::TEvent::Channel(960, 0x80, 60, 0)}});
  input.Format = 0;
  smf::SaveMidiFile(Path("worked.mid"), input);

  const TRun run = Render({Path("worked.mid"), "--preset", preset, "--lowest-octave", "-1"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_NE(run.Out.find("C4 (100)  => C4 - E4 - G4"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("input  : 1 note,"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("output : 3 notes,"), std::string::npos) << run.Out;

  // Without the option, note names number octaves as the plugin does until its user picks
  // another; a host cannot see the plugin's settings.
  const TRun byDefault = Render({Path("worked.mid"), "--preset", preset});
  EXPECT_NE(byDefault.Out.find("C3 (100)  => C3 - E3 - G3"), std::string::npos) << byDefault.Out;

  const smf::TMidiFile output = smf::LoadMidiFile(Path("worked-krelto.mid"));
  const smf::TTempoMap map(output);
  std::vector<std::pair<double, int>> ons;
  for (const smf::TEvent& e : output.Tracks.at(0).Events)
    if (e.Kind == smf::TEventKind::Channel && (e.Status & 0xF0) == 0x90 && e.Data2 > 0)
      ons.push_back({map.Seconds(e.Tick) * 1000, e.Data1});
  ASSERT_EQ(ons.size(), 3u);
  const double ms[] = {0, 100, 200};
  const int notes[] = {60, 64, 67};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(ons[i].first, ms[i], 0.5);
    EXPECT_EQ(ons[i].second, notes[i]);
  }

  const TRun fromBank = Render({Path("worked.mid"), "--chunk", bank, "--out", Path("bank.mid")});
  ASSERT_EQ(fromBank.ExitCode, 0) << fromBank.Err;
  EXPECT_EQ(smf::LoadMidiFile(Path("bank.mid")), output);
  EXPECT_EQ(Render({Path("worked.mid"), "--preset", bank}).ExitCode, kExitPreset);
}

// What the README's main job runs: the demo written by krelto-demo, played by krelto-render.
TEST_F(RenderCommandLineTest, DemoPlaysTheTriadsOfCMajorStrummed) {
  ASSERT_EQ(Run(KRELTO_DEMO_PATH, {FDir.string()}).ExitCode, 0);
  const std::vector<uint8_t> preset = demo::DemoPresetBytes();
  EXPECT_EQ(Slurp(FDir / "Demo.quorvel4p"), std::string(preset.begin(), preset.end()));
  const TRun run = Render(
      {Path("demo-phrase.mid"), "--preset", Path("Demo.quorvel4p"), "--out", Path("demo.mid")});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Out.find("C3 (96)   => C3 - E3 - G3"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("B2 (80)   => B2 - D3 - F3"), std::string::npos) << run.Out;

  // Group the written note-ons by the trigger they follow and compare with the triads.
  const smf::TMidiFile input = smf::LoadMidiFile(Path("demo-phrase.mid"));
  const smf::TMidiFile output = smf::LoadMidiFile(Path("demo.mid"));
  const smf::TTempoMap inMap(input), outMap(output);
  std::vector<std::pair<double, int>> triggers;
  for (const smf::TEvent& e : input.Tracks.at(1).Events)
    if ((e.Status & 0xF0) == 0x90 && e.Data2 > 0)
      triggers.push_back({inMap.Seconds(e.Tick), e.Data1});
  std::map<size_t, std::vector<std::pair<double, int>>> played;
  for (const smf::TEvent& e : output.Tracks.at(0).Events) {
    if (e.Kind != smf::TEventKind::Channel || (e.Status & 0xF0) != 0x90 || e.Data2 == 0)
      continue;
    const double t = outMap.Seconds(e.Tick);
    size_t i = 0;
    while (i + 1 < triggers.size() && triggers[i + 1].first <= t + 1e-6)
      ++i;
    played[i].push_back({(t - triggers[i].first) * 1000, e.Data1});
  }
  ASSERT_EQ(played.size(), triggers.size());
  ExpectIndependentReaderAgrees(Path("demo.mid"), output);
  for (size_t i = 0; i < triggers.size(); ++i) {
    const int trigger = triggers[i].second;
    const demo::TDemoTriad* triad = nullptr;
    for (const demo::TDemoTriad& t : demo::kDemoTriads)
      if (t.PitchClass == trigger % 12)
        triad = &t;
    ASSERT_NE(triad, nullptr);
    ASSERT_EQ(played[i].size(), 3u) << "trigger " << trigger;
    for (size_t n = 0; n < 3; ++n) {
      EXPECT_EQ(played[i][n].second, trigger / 12 * 12 + triad->Notes[n]) << "trigger " << trigger;
      EXPECT_NEAR(played[i][n].first, static_cast<double>(n) * demo::kStrumStepMs, 1.0);
    }
  }
}

// The tools find the plugin installed with them from their own folder, wherever the prefix is:
// in a copy of the installed layout (a stand-in plugin there shows which library was loaded) and
// in the build tree, which mirrors that layout.
TEST_F(RenderCommandLineTest, ToolsFindThePluginInstalledWithThem) {
  const fs::path vstDir = KRELTO_INSTALL_VST_DIR;
  if (vstDir.is_absolute())
    GTEST_SKIP() << "the plugin installs to an absolute folder, " << vstDir
                 << ", which the tools name as it stands";
  const fs::path prefix = FDir / "prefix";
  const fs::path render = prefix / "bin" / "krelto-render";
  const fs::path info = prefix / "bin" / "krelto-info";
  const fs::path plugin = prefix / vstDir / "Krelto.so";
  fs::create_directories(render.parent_path());
  fs::create_directories(plugin.parent_path());
  fs::copy_file(KRELTO_RENDER_PATH, render);
  fs::copy_file(KRELTO_INFO_PATH, info);
  fs::copy_file(KRELTO_SCRIPTED_PLUGIN_PATH, plugin);
  smf::TMidiFile input;
  input.Format = 0;
  input.Tracks.push_back({{smf::TEvent::EndOfTrack(480)}});
  smf::SaveMidiFile(Path("silence.mid"), input);
  // No ~/.vst to fall back on.
  const std::string home = "HOME=" + Quote(FDir.string()) + " ";

  // Only the stand-in plays a note from silence.
  const TRun run = Run(render.string(), {Path("silence.mid"), "-q", "--out", Path("found.mid")},
                       home + "KRELTO_TEST_OUTPUT='on@10 off@20' ");
  ASSERT_EQ(run.ExitCode, kExitOk) << run.Err;
  EXPECT_EQ(smf::LoadMidiFile(Path("found.mid")).Tracks.at(0).Events.size(), 3u);
  // The stand-in declares no parameters; the real plugin thirty.
  const TRun stated = Run(info.string(), {}, home);
  ASSERT_EQ(stated.ExitCode, kExitOk) << stated.Err;
  EXPECT_NE(stated.Out.find("Parameters  : 0\n"), std::string::npos) << stated.Out;

  // Nothing installed there: the error names where the plugin was expected, unless this machine
  // has one installed where every host looks.
  fs::remove(plugin);
  if (!fs::exists("/usr/local/lib/vst/Krelto.so") && !fs::exists("/usr/lib/vst/Krelto.so")) {
    const TRun missing = Run(render.string(), {Path("silence.mid"), "-q"}, home);
    EXPECT_EQ(missing.ExitCode, kExitPlugin);
    EXPECT_NE(missing.Err.find(plugin.string()), std::string::npos) << missing.Err;
  }

  // The build tree's tools sit one folder below apps/, where the plugin folder holds a link to
  // the library this build made.
  const fs::path mirrored = fs::path(KRELTO_INFO_PATH).parent_path() / ".." / vstDir / "Krelto.so";
  ASSERT_TRUE(fs::exists(mirrored)) << mirrored;
  EXPECT_TRUE(fs::equivalent(mirrored, KRELTO_PLUGIN_PATH)) << mirrored;
  const TRun built = Run(KRELTO_INFO_PATH, {}, home);
  ASSERT_EQ(built.ExitCode, kExitOk) << built.Err;
  EXPECT_NE(built.Out.find("Parameters  : 30\n"), std::string::npos) << built.Out;
}

// Notes the plugin leaves on have their own exit code, quiet or not; the output is still written.
// The scripted plugin sends note 60's note-on and note-off in the order given, due at the deltas
// given: only the due order counts.
TEST_F(RenderCommandLineTest, NotesLeftOnGiveTheirOwnExitCodeEvenWhenQuiet) {
  smf::TMidiFile input;
  input.Format = 0;
  input.Tracks.push_back({{smf::TEvent::EndOfTrack(480)}});
  smf::SaveMidiFile(Path("silence.mid"), input);
  const struct {
    const char* Script;
    bool Quiet;
    int ExitCode;
  } cases[] = {{"on@10 off@2", true, kExitNotesLeftOn},
               {"on@10 off@2", false, kExitNotesLeftOn},
               {"off@10 on@2", true, kExitOk}};
  for (const auto& c : cases) {
    fs::remove(FDir / "left.mid");
    std::vector<std::string> args = {Path("silence.mid"), "--plugin", KRELTO_SCRIPTED_PLUGIN_PATH,
                                     "--out", Path("left.mid")};
    if (c.Quiet)
      args.push_back("-q");
    const TRun run = Render(args, "KRELTO_TEST_OUTPUT=" + Quote(c.Script) + " ");
    const std::string what = std::string(c.Script) + (c.Quiet ? " -q" : "");
    EXPECT_EQ(run.ExitCode, c.ExitCode) << what << ": " << run.Err;
    const smf::TMidiFile output = smf::LoadMidiFile(Path("left.mid"));
    EXPECT_EQ(output.Tracks.at(0).Events.size(), 3u) << what; // note-on, note-off, end
    if (c.ExitCode == kExitOk) {
      EXPECT_EQ(run.Err, "") << what;
      continue;
    }
    EXPECT_EQ(run.Err, "krelto-render: 1 output note was still on when the transport stopped (" +
                           Path("left.mid") + " was written)\n");
    if (c.Quiet) {
      EXPECT_EQ(run.Out, "");
    } else {
      EXPECT_NE(run.Out.find("warning: 1 output note was still on"), std::string::npos) << run.Out;
    }
  }
}

// The output replaces the old file only once it is complete: a write that fails half-way (here
// the file size limit, as a full disk would) leaves the old file and no temporary file behind.
TEST_F(RenderCommandLineTest, AFailedWriteKeepsTheOldOutputFile) {
  smf::TMidiFile input;
  input.Format = 0;
  input.Tracks.emplace_back();
  for (uint64_t i = 0; i < 1000; ++i) {
    input.Tracks[0].Events.push_back(smf::TEvent::Channel(i * 48, 0x90, 60 + i % 24, 100));
    input.Tracks[0].Events.push_back(smf::TEvent::Channel(i * 48 + 24, 0x80, 60 + i % 24, 0));
  }
  smf::SaveMidiFile(Path("long.mid"), input);
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  Spit(FDir / "kept.mid", old);
  fs::permissions(FDir / "kept.mid", fs::perms(0640));

  // SIGXFSZ ignored, so the write fails with its reason instead of killing the tool; the limit
  // (in blocks of 512 or 1024 bytes, depending on the shell) leaves room for the error line only.
  const TRun limited =
      Render({Path("long.mid"), "-q", "--out", Path("kept.mid")}, "trap '' XFSZ; ulimit -f 2; ");
  EXPECT_EQ(limited.ExitCode, kExitOutput) << limited.Err;
  EXPECT_EQ(limited.Err,
            "krelto-render: " + Path("kept.mid") + ": cannot write the file: File too large\n");
  EXPECT_EQ(Slurp(FDir / "kept.mid"), "old");
  for (const fs::directory_entry& entry : fs::directory_iterator(FDir))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();

  const TRun written = Render({Path("long.mid"), "-q", "--out", Path("kept.mid")});
  ASSERT_EQ(written.ExitCode, kExitOk) << written.Err;
  EXPECT_EQ(smf::LoadMidiFile(Path("kept.mid")).Tracks.size(), 1u);
  EXPECT_EQ(fs::status(FDir / "kept.mid").permissions(), fs::perms(0640));
}

// An input whose output needs a gap longer than one delta-time holds (at 960 ticks per quarter
// of a microsecond, 0.3 s is 300 million ticks) is written and reads back in time.
TEST_F(RenderCommandLineTest, OutputGapsBeyondADeltaTimeAreWritten) {
  smf::TMidiFile input;
  input.Format = 0;
  input.Division = smf::TDivision::PerQuarter(96);
  input.Tracks.push_back({{smf::TEvent::Tempo(0, 1), smf::TEvent::Channel(0, 0x90, 60, 100),
                           smf::TEvent::Channel(30000000, 0x80, 60, 0)}});
  smf::SaveMidiFile(Path("fast.mid"), input);
  const TRun run = Render({Path("fast.mid"), "-q", "--out", Path("fast-out.mid")});
  ASSERT_EQ(run.ExitCode, kExitOk) << run.Err;
  const smf::TMidiFile output = smf::LoadMidiFile(Path("fast-out.mid"));
  const smf::TTempoMap map(output);
  std::vector<double> offs;
  for (const smf::TEvent& e : output.Tracks.at(0).Events)
    if (e.Kind == smf::TEventKind::Channel && (e.Status & 0xF0) == 0x80)
      offs.push_back(map.Seconds(e.Tick));
  ASSERT_FALSE(offs.empty());
  EXPECT_GT(output.Tracks[0].Events.back().Tick, smf::kMaxVariableLength);
  for (double off : offs)
    EXPECT_NEAR(off, 0.3125, 1.0 / 44100);
}

// With the same seed, a preset's random spreads come out the same, whatever the block size; the
// seed reaches the plugin through KRELTO_SEED, which may also be set by hand.
TEST_F(RenderCommandLineTest, TheSameSeedRendersTheSameFileAtAnyBlockSize) {
  const std::string preset = SavePreset("Random.quorvel4p", [](TKreltoCore& m) {
    {
      auto edit = m.EditSetup();
      TTriggerItem& c = edit.Setup().Triggers[0];
      c.ChordNotes.Clear();
      c.ChordNotes.Append(0, 0);
      c.ChordNotes.Append(4, 1);
      c.ChordNotes.Append(7, 2);
    }
    for (const char* note : {"Note1", "Note2", "Note3"}) {
      m.SetParameterByName(std::string(note) + " Start Random", 80);
      m.SetParameterByName(std::string(note) + " End Random", 80);
      m.SetParameterByName(std::string(note) + " Velocity Random", 60);
    }
  });
  smf::TMidiFile input;
  input.Format = 0;
  input.Tracks.emplace_back();
  for (uint64_t i = 0; i < 16; ++i) {
    input.Tracks[0].Events.push_back(smf::TEvent::Channel(i * 240, 0x90, 60, 100));
    input.Tracks[0].Events.push_back(smf::TEvent::Channel(i * 240 + 200, 0x80, 60, 0));
  }
  smf::SaveMidiFile(Path("phrase.mid"), input);
  const auto render = [&](const std::string& name, const std::vector<std::string>& extra,
                          const std::string& prelude = "") {
    std::vector<std::string> args = {Path("phrase.mid"), "-q", "--preset", preset, "--out",
                                     Path(name.c_str())};
    args.insert(args.end(), extra.begin(), extra.end());
    const TRun run = Render(args, prelude);
    EXPECT_EQ(run.ExitCode, kExitOk) << name << ": " << run.Err;
    return Slurp(FDir / name);
  };
  const std::string reference = render("a.mid", {"--seed", "42"});
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(render("b.mid", {"--seed", "42", "--block-size", "97"}), reference);
  EXPECT_EQ(render("c.mid", {"--seed", "42", "--block-size", "4096"}), reference);
  EXPECT_EQ(render("d.mid", {}, "KRELTO_SEED=42 "), reference);
  // Another seed draws other spreads, so the files above agree because of the seed.
  EXPECT_NE(render("e.mid", {"--seed", "43"}), reference);
}

// Only whole banks go to the plugin as banks; everything else is the plugin's to judge as a
// program.
TEST(RenderStateTest, ProgramAndBankChunksAreToldApart) {
  const std::vector<uint8_t> program = {'m', 'm', 's', 't', 2, 0, 0, 0, 'a', 'b'};
  std::vector<uint8_t> bank = {10, 0, 0, 0};
  bank.insert(bank.end(), program.begin(), program.end());
  std::vector<uint8_t> twoPrograms = bank;
  twoPrograms.insert(twoPrograms.end(), bank.begin(), bank.end());
  std::vector<uint8_t> longBank = bank;
  longBank[0] = 11;
  std::vector<uint8_t> trailing = bank;
  trailing.push_back(0);
  const struct {
    std::vector<uint8_t> Bytes;
    TStateKind Kind;
  } cases[] = {{program, TStateKind::Program},  {bank, TStateKind::Bank},
               {twoPrograms, TStateKind::Bank}, {longBank, TStateKind::Program},
               {trailing, TStateKind::Program}, {{0, 0, 0, 0}, TStateKind::Bank},
               {{1, 2}, TStateKind::Program},   {{}, TStateKind::Program}};
  for (const auto& c : cases)
    EXPECT_EQ(ClassifyState(c.Bytes), c.Kind) << c.Bytes.size();
}

// The renderer asks the plugin through its VST entry and saves what it answers: the very bytes
// the core exports for the same preset, the demo's triads a bar each.
TEST_F(RenderCommandLineTest, ExportsTheChordsTheCoreExports) {
  const std::vector<uint8_t> preset = demo::DemoPresetBytes();
  Spit(FDir / "Demo.quorvel4p", preset);
  const TRun run =
      Render({"--export-chords", Path("chords.mid"), "--preset", Path("Demo.quorvel4p"), "-q"});
  ASSERT_EQ(run.ExitCode, kExitOk) << run.Err;
  EXPECT_EQ(run.Out, "");
  const std::string written = Slurp(FDir / "chords.mid");

  testhost::TTestPlugin host(&CreatePluginEffect);
  ASSERT_EQ(host.SetChunk(preset), 1);
  TKreltoCore& core = dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(host.Effect()))->Core();
  const TChordExport exported = ExportChords(core);
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), exported.Bytes);
  EXPECT_EQ(exported.ChordCount, static_cast<int32_t>(std::size(demo::kDemoTriads)));

  // Strummed upwards in steps of the demo's strum, velocity 100 shaped by its scale, random
  // spreads left out, each held to its bar line.
  const smf::TMidiFile file = smf::ReadMidiFile(exported.Bytes);
  const int velocity = 100 + demo::kVelocityScale;
  std::vector<std::array<int, 4>> expected, found; // on, off, note, velocity
  for (size_t bar = 0; bar < std::size(demo::kDemoTriads); ++bar)
    for (int i = 0; i < 3; ++i)
      expected.push_back({int(bar) * kExportTicksPerBar + i * demo::kStrumStepMs * 2,
                          int(bar + 1) * kExportTicksPerBar,
                          kTriggerPreviewNote + demo::kDemoTriads[bar].Notes[i], velocity});
  for (const smf::TEvent& e : file.Tracks.at(0).Events) {
    if (e.Kind != smf::TEventKind::Channel)
      continue;
    if (e.Status == 0x90)
      found.push_back({int(e.Tick), -1, e.Data1, e.Data2});
    for (auto& n : found)
      if (e.Status == 0x80 && n[2] == e.Data1 && n[1] < 0)
        n[1] = int(e.Tick);
  }
  EXPECT_EQ(found, expected);
  ExpectIndependentReaderAgrees(Path("chords.mid"), file);

  EXPECT_EQ(Render({"--export-chords", Path("x.mid"), Path("chords.mid")}).ExitCode, kExitUsage);
  EXPECT_EQ(Render({"--export-chords", Path("x.mid"), "--out", Path("y.mid")}).ExitCode,
            kExitUsage);
  const std::string help = Render({"--help"}).Out;
  for (const char* documented : {"--export-chords FILE", "0x4B72584D (\"KrXM\")"})
    EXPECT_NE(help.find(documented), std::string::npos) << documented;
}
