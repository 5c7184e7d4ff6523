// krelto-standalone's command line, and the built program where no server is needed: its
// version, its help, and a start without a JACK server or sequencer device, which must end at
// once with one line that says so.
#include "krelto-standalone/StandaloneCommandLine.h"
#include "KreltoVersion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace krelto;
using namespace krelto::standalone;

namespace {

TCommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "krelto-standalone");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(StandaloneCommandLine, OptionsAndTheirDefaults) {
  const TCommandLine plain = Parse({});
  EXPECT_EQ(plain.Settings.ClientName, "Krelto");
  EXPECT_EQ(plain.Settings.Backend, TBackendChoice::Automatic);
  EXPECT_EQ(plain.Settings.Transport, TTransportMode::Counter);
  EXPECT_TRUE(plain.Settings.PresetFile.empty());
  EXPECT_FALSE(plain.NoGui);

  const TCommandLine all =
      Parse({"--name", "Live B", "--backend=alsa", "--preset", "p.quorvel4p", "--no-gui"});
  EXPECT_EQ(all.Settings.ClientName, "Live B");
  EXPECT_EQ(all.Settings.Backend, TBackendChoice::Alsa);
  EXPECT_EQ(all.Settings.PresetFile, "p.quorvel4p");
  EXPECT_TRUE(all.NoGui);
  const TCommandLine jack = Parse({"--backend", "jack", "--transport", "jack"});
  EXPECT_EQ(jack.Settings.Backend, TBackendChoice::Jack);
  EXPECT_EQ(jack.Settings.Transport, TTransportMode::Host);
  EXPECT_TRUE(Parse({"--name", "x", "-h"}).ShowHelp);
  EXPECT_TRUE(Parse({"--version"}).ShowVersion);
}

TEST(StandaloneCommandLine, WrongOnesAreUsageErrors) {
  const std::vector<std::vector<const char*>> wrong = {
      {"--name"},
      {"--name", ""},
      {"--backend", "pulse"},
      {"--transport", "midi"},
      {"--preset"},
      {"--no-gui=yes"},
      {"--bogus"},
      {"song.mid"},
      {"--backend", "alsa", "--transport", "jack"}};
  for (const auto& args : wrong)
    EXPECT_THROW(Parse(args), tools::TUsageError) << args.front();
}

struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Runs the built program with extra environment; a program that hangs fails the case after a
// minute instead of hanging the test.
TRun RunProgram(const std::vector<std::string>& args, const std::string& environment) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("krelto-standalone-cli-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string command = "cd '" + folder.string() + "' && XDG_CONFIG_HOME='" + folder.string() +
                        "' " + environment + " timeout 60 '" KRELTO_STANDALONE_PATH "'";
  for (const std::string& a : args)
    command += " '" + a + "'";
  command += " >out.txt 2>err.txt";
  TRun run;
  const int status = std::system(command.c_str());
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const auto slurp = [&](const char* name) {
    std::string text;
    if (FILE* f = std::fopen((folder / name).c_str(), "rb")) {
      std::array<char, 4096> buffer;
      size_t n;
      while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
        text.append(buffer.data(), n);
      std::fclose(f);
    }
    return text;
  };
  run.Out = slurp("out.txt");
  run.Err = slurp("err.txt");
  std::filesystem::remove_all(folder);
  return run;
}

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(StandaloneProgram, VersionAndHelp) {
  const TRun shown = RunProgram({"--version"}, "");
  EXPECT_EQ(shown.ExitCode, kExitOk);
  EXPECT_EQ(shown.Out, std::string("krelto-standalone ") + version::kText + " (Krelto)\n");
  const TRun help = RunProgram({"--help"}, "");
  EXPECT_EQ(help.ExitCode, kExitOk);
  EXPECT_NE(help.Out.find("--no-gui"), std::string::npos);
  EXPECT_NE(help.Out.find("no window yet"), std::string::npos);
  const TRun wrong = RunProgram({"--backend", "pulse"}, "");
  EXPECT_EQ(wrong.ExitCode, kExitUsage);
  EXPECT_EQ(Lines(wrong.Err), 1u) << wrong.Err;
}

// A server name no server has, and the libjack environment that forbids starting one.
const std::string kNoServer =
    "JACK_DEFAULT_SERVER=krelto-no-server-" + std::to_string(getpid()) + " JACK_NO_START_SERVER=1";

TEST(StandaloneProgram, NoJackServerIsOneLineAndAnExit) {
  const TRun run = RunProgram({"--backend", "jack", "--no-gui"}, kNoServer);
  EXPECT_EQ(run.ExitCode, kExitNoBackend);
  EXPECT_EQ(run.Err, "krelto-standalone: no JACK server is running\n");
  EXPECT_EQ(run.Out, "");
}

// These need a machine without the sequencer device, as the test machines are; where one
// exists, the app would start on it and run.
TEST(StandaloneProgram, NoSequencerDeviceIsOneLineAndAnExit) {
  if (std::filesystem::exists("/dev/snd/seq"))
    GTEST_SKIP() << "this machine has an ALSA sequencer";
  const TRun alsa = RunProgram({"--backend", "alsa", "--no-gui"}, kNoServer);
  EXPECT_EQ(alsa.ExitCode, kExitNoBackend);
  EXPECT_EQ(alsa.Err,
            "krelto-standalone: the ALSA sequencer cannot be opened: No such file or directory\n");
  // Without --backend: JACK first, then the sequencer.
  const TRun automatic = RunProgram({"--no-gui"}, kNoServer);
  EXPECT_EQ(automatic.ExitCode, kExitNoBackend);
  EXPECT_EQ(automatic.Err, "krelto-standalone: no JACK server is running, and the ALSA sequencer "
                           "cannot be opened: No such file or directory\n");
}

} // namespace
