// What a host pays for the plugin library before any audio flows: loading it, creating one more
// instance, and the memory each instance keeps without an editor. Hosts scan and create many.
//
// BM_LoadLibrary: dlopen of the built library in a fresh child process per iteration (a library
//   once loaded stays loaded, and so do the GUI libraries it pulls in, so only a new process shows
//   the cost a host meets). The child already has what this program links (C++ runtime, libc).
// BM_LoadLibraryBesideItsLibraries: the same in a child that has already loaded every library the
//   plugin brings (cairo, pango, X11 and theirs): the plugin's own part of the load.
// BM_LoadAndFirstInstance: load and the first VSTPluginMain + effOpen of a fresh process.
// BM_SecondInstance: one more instance in a fresh process that has just made its first.
// BM_CreateInstance: VSTPluginMain + effOpen with the library loaded and earlier instances alive.
//   Goal: under 0.2 ms.
// BM_InstanceMemory: resident memory and heap per instance without an editor, over kHeld
//   instances alive at once. Goal: under 200 KB resident.
// Times are CPU time (user and system, page faults included) of the process or thread doing the
// work, so that other load on the machine does not count; the wall time is a counter beside it.
// KRELTO_BENCH_PLUGIN=<path> measures another copy of the library (an installed or an older one).
#include "vst/VSTAbi.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <malloc.h>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace krelto::vst;
using TEntry = AEffect* (*)(AudioMasterCallback);
using TClock = std::chrono::steady_clock;

constexpr int kDlopenFlags = RTLD_NOW | RTLD_LOCAL;
constexpr size_t kHeld = 64;

// The library this build made, or another one to compare with (an installed or an older copy).
const char* PluginPath() {
  const char* other = std::getenv("KRELTO_BENCH_PLUGIN");
  return other && *other ? other : KRELTO_PLUGIN_PATH;
}

VstIntPtr Host(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Settings and the init preset are read at creation: from a scratch folder, not the user's.
void UseScratchDataRoot() {
  static const bool set = [] {
    const auto root = std::filesystem::temp_directory_path() / "krelto-bench-data";
    ::setenv("KRELTO_DATA_ROOT", root.c_str(), 1);
    return true;
  }();
  (void)set;
}

TEntry LoadedEntry() {
  static TEntry entry = [] {
    void* handle = dlopen(PluginPath(), kDlopenFlags | RTLD_NODELETE);
    if (!handle)
      throw std::runtime_error(dlerror());
    return reinterpret_cast<TEntry>(dlsym(handle, "VSTPluginMain"));
  }();
  return entry;
}

AEffect* Open(TEntry entry) {
  AEffect* effect = entry(&Host);
  if (effect)
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0);
  return effect;
}

void Close(AEffect* effect) {
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

struct TCost {
  double Cpu = -1; // seconds; negative: the work failed
  double Wall = -1;
};

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Measures from its construction to Stop(): CPU time of `clock` and wall time.
class TStopwatch {
 public:
  explicit TStopwatch(clockid_t clock)
      : FClock(clock), FCpu(CpuSeconds(clock)), FWall(TClock::now()) {}
  TCost Stop() const {
    return {CpuSeconds(FClock) - FCpu,
            std::chrono::duration<double>(TClock::now() - FWall).count()};
  }

 private:
  clockid_t FClock;
  double FCpu;
  TClock::time_point FWall;
};

// Runs `work` in a fresh child process and returns the cost it reports.
TCost InChild(TCost (*work)()) {
  int report[2];
  if (pipe(report) != 0)
    return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    const TCost cost = work();
    _exit(write(report[1], &cost, sizeof cost) == sizeof cost ? 0 : 1);
  }
  close(report[1]);
  TCost cost;
  if (pid < 0 || read(report[0], &cost, sizeof cost) != sizeof cost)
    cost = {};
  close(report[0]);
  if (pid > 0)
    waitpid(pid, nullptr, 0);
  return cost;
}

TEntry LoadInChild() {
  void* handle = dlopen(PluginPath(), kDlopenFlags);
  return handle ? reinterpret_cast<TEntry>(dlsym(handle, "VSTPluginMain")) : nullptr;
}

void RunInChildren(benchmark::State& state, TCost (*work)()) {
  UseScratchDataRoot();
  double wall = 0;
  for (auto _ : state) {
    const TCost cost = InChild(work);
    if (cost.Cpu < 0) {
      state.SkipWithError("the library did not load or made no instance");
      break;
    }
    state.SetIterationTime(cost.Cpu);
    wall += cost.Wall;
  }
  state.counters["wall_us"] = benchmark::Counter(wall * 1e6, benchmark::Counter::kAvgIterations);
}

std::set<std::string> LoadedObjects() {
  std::set<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && *info->dlpi_name)
          static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

// The shared libraries that loading the plugin brings into a process (its GUI toolkit's), found
// once in a child that loads it.
const std::vector<std::string>& Dependencies() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> result;
    int report[2];
    if (pipe(report) != 0)
      return result;
    const pid_t pid = fork();
    if (pid == 0) {
      close(report[0]);
      const std::set<std::string> before = LoadedObjects();
      void* plugin = dlopen(PluginPath(), kDlopenFlags);
      std::string text;
      for (const std::string& name : LoadedObjects())
        if (plugin && !before.count(name) && name.find("Krelto") == std::string::npos)
          text += name + '\n';
      _exit(write(report[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 1);
    }
    close(report[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; pid > 0 && (n = read(report[0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, size_t(n));
    close(report[0]);
    if (pid > 0)
      waitpid(pid, nullptr, 0);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
      result.push_back(text.substr(start, end - start));
    return result;
  }();
  return list;
}

void BM_LoadLibrary(benchmark::State& state) {
  RunInChildren(state, [] {
    const TStopwatch watch(CLOCK_PROCESS_CPUTIME_ID);
    return LoadInChild() ? watch.Stop() : TCost{};
  });
  state.counters["libraries_it_brings"] = double(Dependencies().size());
}
BENCHMARK(BM_LoadLibrary)->UseManualTime()->Unit(benchmark::kMillisecond);

// The plugin's own part of the load: in a process that already has every library it needs, as
// a host built on the same toolkit (cairo, pango, X11) has.
void BM_LoadLibraryBesideItsLibraries(benchmark::State& state) {
  Dependencies(); // found before the children are made
  RunInChildren(state, [] {
    for (const std::string& name : Dependencies())
      if (!dlopen(name.c_str(), RTLD_NOW | RTLD_GLOBAL))
        return TCost{};
    const TStopwatch watch(CLOCK_PROCESS_CPUTIME_ID);
    return LoadInChild() ? watch.Stop() : TCost{};
  });
}
BENCHMARK(BM_LoadLibraryBesideItsLibraries)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first instance of a process: what a scanner pays on top of the load.
void BM_LoadAndFirstInstance(benchmark::State& state) {
  RunInChildren(state, [] {
    const TStopwatch watch(CLOCK_PROCESS_CPUTIME_ID);
    const TEntry entry = LoadInChild();
    return entry && Open(entry) ? watch.Stop() : TCost{};
  });
}
BENCHMARK(BM_LoadAndFirstInstance)->UseManualTime()->Unit(benchmark::kMillisecond);

// One more instance in a process that has just made its first: no memory a closed instance
// left behind to reuse, as when a host opens a project.
void BM_SecondInstance(benchmark::State& state) {
  RunInChildren(state, [] {
    const TEntry entry = LoadInChild();
    if (!entry || !Open(entry))
      return TCost{};
    const TStopwatch watch(CLOCK_PROCESS_CPUTIME_ID);
    return Open(entry) ? watch.Stop() : TCost{};
  });
}
BENCHMARK(BM_SecondInstance)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CreateInstance(benchmark::State& state) {
  UseScratchDataRoot();
  const TEntry entry = LoadedEntry();
  Close(Open(entry)); // the process-wide first-time work is not what this measures
  std::vector<AEffect*> alive;
  alive.reserve(kHeld);
  double wall = 0;
  for (auto _ : state) {
    const TStopwatch watch(CLOCK_THREAD_CPUTIME_ID);
    AEffect* effect = Open(entry);
    const TCost cost = watch.Stop();
    state.SetIterationTime(cost.Cpu);
    wall += cost.Wall;
    if (!effect) {
      state.SkipWithError("no instance");
      break;
    }
    alive.push_back(effect);
    if (alive.size() == kHeld) {
      for (AEffect* e : alive)
        Close(e);
      alive.clear();
    }
  }
  for (AEffect* e : alive)
    Close(e);
  state.counters["wall_us"] = benchmark::Counter(wall * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CreateInstance)->UseManualTime()->Unit(benchmark::kMicrosecond);

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

size_t HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_InstanceMemory(benchmark::State& state) {
  UseScratchDataRoot();
  const TEntry entry = LoadedEntry();
  Close(Open(entry));
  Close(Open(entry)); // code and static data touched once, allocator arenas grown once
  for (auto _ : state) {
    malloc_trim(0);
    const long residentBefore = ResidentBytes();
    const size_t heapBefore = HeapBytes();
    std::vector<AEffect*> alive;
    alive.reserve(kHeld);
    for (size_t i = 0; i < kHeld; ++i)
      alive.push_back(Open(entry));
    const double resident = double(ResidentBytes() - residentBefore) / kHeld;
    const double heap = double(HeapBytes() - heapBefore) / kHeld;
    for (AEffect* e : alive)
      Close(e);
    state.counters["resident_per_instance_KB"] = resident / 1024;
    state.counters["heap_per_instance_KB"] = heap / 1024;
  }
}
BENCHMARK(BM_InstanceMemory)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
