// What the template libraries cost the chord editor, with the default files and with a library of
// 100,000 chord lines (each opening of the editor reads both files and builds their menus):
// BM_EditorCreation is the whole window's creation, BM_ChordMenuOpen one opening of the chord
// menu (its rows are measured then), BM_SuggestChord one opening of "Suggest Chord".
#include "core/InProcessEditorLink.h"
#include "controls/QvlGuiPanel.h"
#include "Units/QvlDataFolders.h"
#include "editor/Editor.h"
#include "model/TemplateLibrary.h"
#include "plugin/Plugin.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace krelto;

constexpr int kManyLines = 100000;

constexpr vst::VstIntPtr kHostVstVersion = 2400;

// A host that answers only the version question, which the plugin asks first.
vst::VstIntPtr SilentHost(vst::AEffect*, int32_t opcode, int32_t, vst::VstIntPtr, void*, float) {
  return opcode == vst::audioMasterVersion ? kHostVstVersion : 0;
}

// A module whose data folder holds the given libraries (the defaults when empty).
class TLibraryModule {
 public:
  explicit TLibraryModule(const std::string& chords) {
    FRoot = std::filesystem::temp_directory_path() /
            ("krelto-bench-library-" + std::to_string(getpid()));
    std::filesystem::remove_all(FRoot);
    ::setenv(kDataRootVariable, FRoot.c_str(), 1);
    FEffect = CreatePluginEffect(&SilentHost);
    Module = static_cast<TVSTPluginBase*>(TVSTModule::FromEffect(FEffect));
    if (!chords.empty()) {
      std::filesystem::create_directories(Module->Core().DataFolder);
      std::ofstream(Module->Core().DataFolder + std::string(kChordsFileName), std::ios::binary)
          << chords;
    }
  }
  ~TLibraryModule() {
    FEffect->dispatcher(FEffect, vst::effClose, 0, 0, nullptr, 0);
    std::filesystem::remove_all(FRoot);
  }
  TVSTPluginBase* Module;

 private:
  std::filesystem::path FRoot;
  vst::AEffect* FEffect;
};

std::string ManyLines() {
  std::string text;
  for (int i = 0; i < kManyLines; ++i)
    text += "Chord " + std::to_string(i) + ";C" + std::to_string(i % 10) + ",0,4,7\r\n";
  return text;
}

std::string Library(const benchmark::State& state) {
  return state.range(0) ? ManyLines() : std::string();
}

void BM_EditorCreation(benchmark::State& state) {
  TLibraryModule library(Library(state));
  TInProcessEditorLink link(library.Module->Core());
  for (auto _ : state) {
    TfrmEditor form(link.Client());
    benchmark::DoNotOptimize(form.ChordList.data());
  }
}
BENCHMARK(BM_EditorCreation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ChordMenuOpen(benchmark::State& state) {
  TLibraryModule library(Library(state));
  TInProcessEditorLink link(library.Module->Core());
  TfrmEditor form(link.Client());
  for (auto _ : state) {
    form.ddmChord.PopupBelow(form, form.panChordSetup->FormRect());
    form.ddmChord.Close();
    form.RunPosted();
  }
}
BENCHMARK(BM_ChordMenuOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SuggestChord(benchmark::State& state) {
  TLibraryModule library(Library(state));
  TInProcessEditorLink link(library.Module->Core());
  TfrmEditor form(link.Client());
  for (auto _ : state) {
    form.ccmChord_SuggestChordPopup();
    benchmark::DoNotOptimize(form.ccmChord_SuggestChord->Count());
  }
}
BENCHMARK(BM_SuggestChord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
