#include "formats/standalone/StandaloneSignals.h"

#include <csignal>

namespace krelto::standalone {

namespace {

volatile std::sig_atomic_t GQuit = 0;
volatile std::sig_atomic_t GPanic = 0;

void OnQuitSignal(int) {
  GQuit = 1;
}
void OnPanicSignal(int) {
  GPanic = 1;
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: the main loop's sleep ends when a signal comes.
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

} // namespace

void InstallSignalHandlers() {
  Install(SIGINT, OnQuitSignal);
  Install(SIGTERM, OnQuitSignal);
  Install(SIGUSR1, OnPanicSignal);
  // A closed terminal or pipe must not end the app without its note-offs and its state.
  Install(SIGPIPE, SIG_IGN);
}

bool QuitRequested() noexcept {
  return GQuit != 0;
}

bool TakePanicRequest() noexcept {
  if (GPanic == 0)
    return false;
  GPanic = 0;
  return true;
}

} // namespace krelto::standalone
