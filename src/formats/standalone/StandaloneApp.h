#pragma once
// Krelto on its own: a core (core/KreltoCore.h) between a MIDI keyboard and a synth, on a JACK
// server or, without one, the ALSA sequencer (MidiBackend.h). The app owns the core, the
// processor that runs it each period, the backend, the remembered connections and the state
// file; a main loop (headless, or later a window's) calls Idle a few times a second.
//
// What a window needs is here as plain calls: the status line's facts (Status), the ports to
// choose from, the connections, connect and disconnect; Panic; the core for the editor.
//
// Saving: a change of the setup (any parameter notice of the core: edits, presets, mapped
// controllers) or of the connections is saved once changes have been quiet for kSaveQuiet, or
// kSaveAtMost after the first unsaved one; and always on Shutdown.
//
// Thread rules: everything here on the control thread (the one that made the app), except
// what the core's and the processor's headers allow elsewhere. The core's notices may come on
// the audio thread: they only raise an atomic flag.
#include "core/CoreHost.h"
#include "formats/standalone/ConnectionMemory.h"
#include "formats/standalone/MidiBackend.h"
#include "formats/standalone/StandaloneProcessor.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace krelto {
class TKreltoCore;
}

namespace krelto::standalone {

inline constexpr const char* kProgramName = "krelto-standalone";
inline constexpr const char* kDefaultClientName = "Krelto";

// Exit codes of krelto-standalone.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitNoBackend = 2;  // no JACK server or ALSA sequencer, or it refused us
inline constexpr int kExitServerGone = 3; // the JACK server went away while running
inline constexpr int kExitPreset = 4;     // the preset file is missing or does not load
inline constexpr int kExitNotSaved = 5;   // the state could not be saved at the end
inline constexpr int kExitOther = 6;

class TStandaloneError : public std::runtime_error {
 public:
  TStandaloneError(int exitCode, const std::string& message)
      : std::runtime_error(message), FExitCode(exitCode) {}
  int ExitCode() const noexcept { return FExitCode; }

 private:
  int FExitCode;
};

enum class TBackendChoice : uint8_t {
  Automatic, // JACK, or the ALSA sequencer when no JACK server runs
  Jack,
  Alsa,
};

struct TStandaloneSettings {
  std::string ClientName = kDefaultClientName;
  TBackendChoice Backend = TBackendChoice::Automatic;
  TTransportMode Transport = TTransportMode::Counter;
  std::string PresetFile; // starts from this preset instead of the saved setup
  std::string StateFile;  // empty: StateFileName(ClientName)
};

class TStandaloneApp final : private ICoreHost {
 public:
  using TClock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kSaveQuiet{500};
  static constexpr std::chrono::milliseconds kSaveAtMost{5000};
  // Connection changes are judged once they have settled: a program that quits breaks its
  // connections a moment before its ports go, and must not look like a disconnection.
  static constexpr std::chrono::milliseconds kConnectionSettle{250};
  // The longest Panic and Shutdown wait for the real-time thread to send the note-offs.
  static constexpr std::chrono::milliseconds kPanicWait{2000};

  // Makes the core (which loads the settings and the init preset), restores the saved setup and
  // connections, then the preset file if one is given. Throws TStandaloneError (kExitPreset)
  // when that preset does not load; a saved state that does not load is reported and passed
  // over.
  explicit TStandaloneApp(TStandaloneSettings settings);
  ~TStandaloneApp();
  TStandaloneApp(const TStandaloneApp&) = delete;
  TStandaloneApp& operator=(const TStandaloneApp&) = delete;

  // Opens the chosen backend and starts processing, then makes the remembered connections.
  // Throws TStandaloneError (kExitNoBackend, kExitUsage for a transport the backend lacks).
  void Start();
  // The same on a backend made elsewhere (tests).
  void Start(std::unique_ptr<IMidiBackend> backend);

  // One turn of the main loop: the backend's notices (ports that appeared get their remembered
  // connections, changed connections are remembered), and a save when one is due.
  void Idle(TClock::time_point now);
  // Every sounding note ends now; true once the real-time thread has sent the note-offs.
  bool Panic();
  // Ends cleanly: a last panic (input after it is ignored), the state saved, the backend
  // stopped. True when the state was saved. Called again, it does nothing.
  bool Shutdown();

  bool ServerGone() const noexcept { return FServerGone; }
  const std::string& ServerGoneReason() const noexcept { return FServerGoneReason; }

  // --- for a status line and a connection list
  TBackendStatus Status() const;
  std::vector<std::string> AvailablePorts(TPortDirection direction);
  std::vector<std::string> Connections(TPortDirection direction);
  bool Connect(TPortDirection direction, const std::string& port);
  bool Disconnect(TPortDirection direction, const std::string& port);
  const std::vector<TRememberedConnection>& RememberedConnections() const noexcept {
    return FMemory.Remembered();
  }

  TKreltoCore& Core() noexcept { return *FCore; }
  TStandaloneProcessor* Processor() noexcept { return FProcessor.get(); }
  const std::string& StateFile() const noexcept { return FStateFile; }
  // Writes the state file now; false (and a line on standard error) when it failed.
  bool SaveState();
  // An editor would be refreshed at its next idle (raised by the core; read by a window).
  bool TakeEditorUpdateRequest() noexcept { return FEditorUpdate.exchange(false); }

 private:
  // ICoreHost.
  void ParameterChanged(int32_t index, float plainValue) noexcept override;
  void BeginEdit(int32_t) noexcept override {}
  void EndEdit(int32_t) noexcept override {}
  void RequestEditorUpdate() noexcept override { FEditorUpdate.store(true); }

  std::unique_ptr<IMidiBackend> OpenBackend() const;
  bool PanicAndWait(bool closing);
  void Report(const std::string& message) const;

  TStandaloneSettings FSettings;
  std::string FStateFile;
  std::unique_ptr<TKreltoCore> FCore;
  std::unique_ptr<TStandaloneProcessor> FProcessor;
  std::unique_ptr<IMidiBackend> FBackend;
  TConnectionMemory FMemory;
  std::atomic<bool> FDirty{false};
  std::atomic<bool> FEditorUpdate{false};
  bool FServerGone = false;
  std::string FServerGoneReason;
  bool FShutDown = false;

  bool FSavePending = false;
  TClock::time_point FFirstChange{};
  TClock::time_point FLastChange{};
  bool FConnectionsPending = false;
  TClock::time_point FConnectionsChanged{};
};

} // namespace krelto::standalone
