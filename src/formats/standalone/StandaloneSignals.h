#pragma once
// The signals a headless app is steered by: SIGINT and SIGTERM end it cleanly, SIGUSR1 sends a
// panic. The handlers only raise flags, which the main loop reads at each of its turns (a few
// milliseconds apart; a signal that reaches the main thread cuts its sleep short).
//
// Thread rules: InstallSignalHandlers from the main thread before other threads start (they
// inherit the dispositions); the Take functions from the main loop.
namespace krelto::standalone {

void InstallSignalHandlers();
// True once SIGINT or SIGTERM came; stays true.
bool QuitRequested() noexcept;
// True when SIGUSR1 came since the last call.
bool TakePanicRequest() noexcept;

} // namespace krelto::standalone
