// krelto-standalone: Krelto as a program of its own, between a MIDI keyboard and a synth, on a
// JACK server or the ALSA sequencer. Headless for now: a main loop that answers signals, keeps
// the remembered connections and saves the state.
#include "formats/standalone/StandaloneApp.h"
#include "formats/standalone/StandaloneSignals.h"
#include "krelto-standalone/StandaloneCommandLine.h"
#include "tools/ToolCommandLine.h"

#include <chrono>
#include <cstdio>
#include <ctime>

using namespace krelto;
using namespace krelto::standalone;

namespace {

// The main loop's turn: signals are answered within it, and connection and save timings are
// measured in hundreds of milliseconds.
constexpr long kLoopNanoseconds = 20000000;

int Run(const TCommandLine& options) {
  // Before any thread starts, so every thread the backends make inherits them.
  InstallSignalHandlers();
  TStandaloneApp app(options.Settings);
  app.Start();
  const TBackendStatus status = app.Status();
  std::printf("%s: %s client \"%s\", %u Hz, %u frames per period; state in %s. "
              "SIGUSR1 sends a panic, Ctrl+C ends.\n",
              kProgramName, status.Backend.c_str(), status.ClientName.c_str(), status.SampleRate,
              status.BufferSize, app.StateFile().c_str());
  std::fflush(stdout);

  while (!QuitRequested()) {
    if (TakePanicRequest())
      app.Panic();
    app.Idle(TStandaloneApp::TClock::now());
    if (app.ServerGone()) {
      app.Shutdown();
      const std::string& reason = app.ServerGoneReason();
      throw TStandaloneError(kExitServerGone, "the JACK server went away" +
                                                  (reason.empty() ? "" : " (" + reason + ")"));
    }
    timespec pause{0, kLoopNanoseconds};
    nanosleep(&pause, nullptr);
  }
  return app.Shutdown() ? kExitOk : kExitNotSaved;
}

} // namespace

int main(int argc, char** argv) {
  const tools::TUtf8Arguments args(argc, argv);
  return tools::RunTool(kProgramName, [&] {
    const TCommandLine options = ParseCommandLine(args.Count(), args.Values());
    if (options.ShowHelp) {
      std::fputs(UsageText().c_str(), stdout);
      return kExitOk;
    }
    if (options.ShowVersion) {
      std::fputs(tools::VersionText(kProgramName).c_str(), stdout);
      return kExitOk;
    }
    try {
      return Run(options);
    } catch (const TStandaloneError& e) {
      throw tools::TToolError(e.ExitCode(), e.what());
    }
  });
}
