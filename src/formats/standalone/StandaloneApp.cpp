/*
 * Ties the core, the processor, the backend and the connection memory together on the control
 * thread. The constructor builds the core, restores the saved state, then loads the optional
 * preset. Start opens a backend or takes one given to it, starts the processor on it, and makes
 * the remembered connections. Idle drains the backend's notices, updates the remembered
 * connections once changes settle, and saves when a delay has passed. Shutdown sends a last panic,
 * records the final connections, saves and stops. Once the server is gone, no further backend call
 * is made.
 */
#include "formats/standalone/StandaloneApp.h"

#include "core/KreltoCore.h"
#include "core/QvlChunk.h"
#include "formats/standalone/AlsaBackend.h"
#include "formats/standalone/JackBackend.h"
#include "formats/standalone/StandaloneState.h"

#include <cstdio>
#include <thread>

namespace krelto::standalone {

namespace {
// How often Panic looks whether the real-time thread has sent it.
constexpr std::chrono::milliseconds kPanicPoll{1};
// Periods waited after the one that sent a last panic, so the programs it feeds have read it
// before the client goes.
constexpr uint64_t kPeriodsAfterLastPanic = 2;
} // namespace

TStandaloneApp::TStandaloneApp(TStandaloneSettings settings)
    : FSettings(std::move(settings)),
      FStateFile(FSettings.StateFile.empty() ? StateFileName(FSettings.ClientName)
                                             : FSettings.StateFile) {
  // The core reports parameter changes to this object while loading, which raises FDirty; the flag
  // is cleared at the end of the constructor.
  FCore = std::make_unique<TKreltoCore>(static_cast<ICoreHost&>(*this));
  TStandaloneState state;
  try {
    state = LoadStateFile(FStateFile);
  } catch (const TStateFileError& e) {
    // A state file that is missing or bad is reported, and startup goes on with defaults.
    Report(std::string(e.what()) + "; starting without it");
  }
  if (!state.Setup.empty() && !FCore->LoadState(state.Setup))
    Report(FStateFile + ": its setup did not load; starting from the init preset");
  // The saved connections are restored even when the saved setup did not load.
  FMemory.Restore(std::move(state.Connections));

  // The preset is loaded after the saved setup, so its values replace the setup's.
  if (!FSettings.PresetFile.empty()) {
    TQvlChunk chunk;
    try {
      chunk.LoadFromFile(Utf8ToPath(FSettings.PresetFile));
    } catch (const std::exception& e) {
      throw TStandaloneError(kExitPreset, FSettings.PresetFile + ": " + e.what());
    }
    // The core says why on standard error when it refuses one.
    if (!FCore->LoadPreset(chunk, false, nullptr))
      throw TStandaloneError(kExitPreset, FSettings.PresetFile + ": the preset did not load");
  }
  // What starting loaded is what the file holds (or what the user asked for): nothing to save
  // until something changes.
  FDirty = false;
}

TStandaloneApp::~TStandaloneApp() {
  if (FBackend)
    FBackend->Stop();
}

void TStandaloneApp::ParameterChanged(int32_t, float) noexcept {
  // This may run on the audio thread, so it only stores an atomic flag.
  FDirty.store(true, std::memory_order_release);
}

void TStandaloneApp::Report(const std::string& message) const {
  std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
}

std::unique_ptr<IMidiBackend> TStandaloneApp::OpenBackend() const {
  const std::string& name = FSettings.ClientName;
  try {
    // With an explicit choice, an error from that backend goes straight to the outer catches.
    switch (FSettings.Backend) {
    case TBackendChoice::Jack:
      return TJackBackend::Open(name);
    case TBackendChoice::Alsa:
      return TAlsaBackend::Open(name);
    case TBackendChoice::Automatic:
      break;
    }
    try {
      return TJackBackend::Open(name);
    } catch (const TBackendUnavailable& noJack) {
      if (FSettings.Transport == TTransportMode::Host)
        throw TStandaloneError(kExitNoBackend,
                               std::string(noJack.what()) + ", and --transport jack needs one");
      try {
        return TAlsaBackend::Open(name);
      } catch (const TBackendUnavailable& noAlsa) {
        throw TStandaloneError(kExitNoBackend,
                               std::string(noJack.what()) + ", and " + noAlsa.what());
      }
    }
  } catch (const TBackendUnavailable& e) {
    throw TStandaloneError(kExitNoBackend, e.what());
  } catch (const TBackendError& e) {
    throw TStandaloneError(kExitNoBackend, e.what());
  }
}

void TStandaloneApp::Start() {
  Start(OpenBackend());
}

void TStandaloneApp::Start(std::unique_ptr<IMidiBackend> backend) {
  // The transport requirement is checked before anything starts.
  if (FSettings.Transport == TTransportMode::Host && !backend->HasTransport())
    throw TStandaloneError(kExitUsage, "--transport jack needs the JACK backend");
  FProcessor = std::make_unique<TStandaloneProcessor>(*FCore, FSettings.Transport);
  try {
    backend->Start(*FProcessor);
  } catch (const TBackendError& e) {
    throw TStandaloneError(kExitNoBackend, e.what());
  }
  // FBackend is set only after a successful start, so a failed start leaves the app without a
  // backend.
  FBackend = std::move(backend);
  FMemory.MakeRemembered(*FBackend);
}

void TStandaloneApp::Idle(TClock::time_point now) {
  if (FBackend && !FServerGone) {
    const TBackendNotices notices = FBackend->TakeNotices();
    // Once the server is gone, notices are not taken again.
    if (notices.ServerGone) {
      FServerGone = true;
      FServerGoneReason = notices.Reason;
    } else {
      // New ports get their remembered connections remade.
      if (notices.PortsChanged)
        FMemory.MakeRemembered(*FBackend);
      // Each change restarts the settle timer. For example, changes at 0 and 100 ms lead to one
      // Update at the first Idle from 350 ms on.
      if (notices.PortsChanged || notices.ConnectionsChanged) {
        FConnectionsPending = true;
        FConnectionsChanged = now;
      }
      if (FConnectionsPending && now - FConnectionsChanged >= kConnectionSettle) {
        FConnectionsPending = false;
        if (FMemory.Update(*FBackend))
          FDirty = true;
      }
    }
  }
  // A change starts or extends the save window. For example, changes every 300 ms keep the 500 ms
  // quiet time from passing, so the save comes at 5000 ms.
  if (FDirty.exchange(false, std::memory_order_acq_rel)) {
    if (!FSavePending)
      FFirstChange = now;
    FLastChange = now;
    FSavePending = true;
  }
  if (FSavePending && (now - FLastChange >= kSaveQuiet || now - FFirstChange >= kSaveAtMost)) {
    FSavePending = false;
    SaveState();
  }
}

bool TStandaloneApp::PanicAndWait(bool closing) {
  if (!FProcessor || !FBackend || FServerGone)
    return false;
  // Tickets count up: the wait ends when PanicsDone reaches the number returned.
  const uint64_t ticket = closing ? FProcessor->RequestFinalPanic() : FProcessor->RequestPanic();
  const TClock::time_point deadline = TClock::now() + kPanicWait;
  while (FProcessor->PanicsDone() < ticket) {
    if (TClock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(kPanicPoll);
  }
  // The extra period wait shares the same deadline and does not change the result.
  if (closing) {
    const uint64_t until = FProcessor->Periods() + kPeriodsAfterLastPanic;
    while (FProcessor->Periods() < until && TClock::now() < deadline)
      std::this_thread::sleep_for(kPanicPoll);
  }
  return true;
}

bool TStandaloneApp::Panic() {
  return PanicAndWait(false);
}

bool TStandaloneApp::Shutdown() {
  // FShutDown is set first, so a repeated call returns at once.
  if (FShutDown)
    return true;
  FShutDown = true;
  if (FBackend && !FServerGone) {
    if (!PanicAndWait(true))
      Report("the last note-offs may not have been sent: the real-time thread did not answer");
    // What is connected now is the user's last word, even if its notice has not come yet.
    FBackend->TakeNotices();
    FMemory.Update(*FBackend);
  }
  // The state is saved even when the server is gone, and before the backend stops.
  const bool saved = SaveState();
  if (FBackend)
    FBackend->Stop();
  return saved;
}

bool TStandaloneApp::SaveState() {
  TStandaloneState state;
  try {
    FCore->SaveState(state.Setup);
    state.Connections = FMemory.Remembered();
    SaveStateFile(FStateFile, state);
    return true;
  } catch (const std::exception& e) {
    Report(std::string("the state was not saved: ") + e.what());
    return false;
  }
}

TBackendStatus TStandaloneApp::Status() const {
  return FBackend ? FBackend->Status() : TBackendStatus{};
}

std::vector<std::string> TStandaloneApp::AvailablePorts(TPortDirection direction) {
  return FBackend && !FServerGone ? FBackend->AvailablePorts(direction)
                                  : std::vector<std::string>{};
}

std::vector<std::string> TStandaloneApp::Connections(TPortDirection direction) {
  return FBackend && !FServerGone ? FBackend->Connections(direction) : std::vector<std::string>{};
}

bool TStandaloneApp::Connect(TPortDirection direction, const std::string& port) {
  if (!FBackend || FServerGone || !FBackend->Connect(direction, port))
    return false;
  // A connection is remembered only after the backend made it. FDirty is raised only when it is
  // new.
  if (FMemory.Remember({direction, port}))
    FDirty = true;
  return true;
}

bool TStandaloneApp::Disconnect(TPortDirection direction, const std::string& port) {
  if (!FBackend || FServerGone || !FBackend->Disconnect(direction, port))
    return false;
  if (FMemory.Forget({direction, port}))
    FDirty = true;
  return true;
}

} // namespace krelto::standalone
