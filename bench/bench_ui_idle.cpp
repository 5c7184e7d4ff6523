// An idle tick with nothing to do: no input, no due timer, nothing to repaint. Goal: under 20 us.
// BM_FormIdle is the form's part; BM_WindowIdle adds the X11 event drain when $DISPLAY is set.
#include "support/DemoForm.h"
#include "ui/Timer.h"
#include "ui/linux/X11Window.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdlib>

namespace {

using namespace krelto;

constexpr int kInfoTimerMs = 3000;
constexpr int kFocusTimerMs = 100;

void BM_FormIdle(benchmark::State& state) {
  auto form = test::CreateDemoForm();
  TTimer info(*form, kInfoTimerMs), focus(*form, kFocusTimerMs);
  info.Start(); // running but not due
  form->TakeDirty();
  for (auto _ : state) {
    form->Idle();
    benchmark::DoNotOptimize(form->NeedsPaint());
  }
}
BENCHMARK(BM_FormIdle)->Unit(benchmark::kMicrosecond);

void BM_WindowIdle(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  Display* host = display ? XOpenDisplay(display) : nullptr;
  if (!host) {
    state.SkipWithError("no X display");
    for (auto _ : state) {
    }
    return;
  }
  const Window parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0,
                                            test::kDemoFormWidth, test::kDemoFormHeight, 0, 0, 0);
  XMapWindow(host, parent);
  XSync(host, False);
  {
    TX11Window editor(parent, test::CreateDemoForm());
    for (int i = 0; i < 10; ++i)
      editor.Idle(); // first paint and the server's expose events
    for (auto _ : state)
      editor.Idle();
  }
  XDestroyWindow(host, parent);
  XCloseDisplay(host);
}
BENCHMARK(BM_WindowIdle)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
