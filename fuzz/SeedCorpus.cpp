// Writes the fuzzers' starting points: the state of a fresh plugin and of one with every part
// of the setup in use, as the plugin itself saves them (a host chunk is also a preset file).
//
// Usage: krelto_fuzz_seeds OUTPUT_FOLDER
#include "FuzzHost.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using krelto::fuzz::TFuzzHost;

struct TChordNoteSeed {
  int32_t Note;
  int32_t Position;
};
// Every position, one shared, one note below the trigger's octave.
constexpr TChordNoteSeed kChord[] = {{0, 0}, {4, 1}, {7, 2}, {11, 3}, {14, 4}, {-12, 4}};
// ASCII, accented Latin (8-bit and UTF-8 forms) and characters beyond Latin (UTF-16 form).
const char* const kChordIDs[] = {"maj7", "m7b5", "7\u266F9", "dim", "sus4", "\u00E9t\u00E9",
                                 "add9", "m",    "9",        "13",  "aug",  "\u548C\u97F3"};
constexpr const char* kKindNames[] = {" Start",      " Start Random",   " End",
                                      " End Random", " Velocity Scale", " Velocity Random"};
constexpr float kKindValues[] = {250, 120, 500, 40, -50, 30};
constexpr int32_t kPositions = 5;
constexpr int32_t kFirstCC = 20;

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out || bytes.empty()) {
    krelto::fuzz::Fail(("cannot write " + path.string()).c_str());
  }
}

void FillSetup(krelto::TKreltoCore& module) {
  for (int32_t n = 1; n <= kPositions; ++n) {
    for (size_t k = 0; k < std::size(kKindNames); ++k) {
      module.SetParameterByName("Note" + std::to_string(n) + kKindNames[k], kKindValues[k] + n);
    }
  }
  auto edit = module.EditSetup();
  krelto::TKreltoSetup& setup = edit.Setup();
  setup.ShowTimingVelocity = true;
  setup.OctaveRangeFrom = 2;
  setup.OctaveRangeTo = 8;
  setup.TransposeOctave = 1;
  setup.TransposeOctaveBelow = -1;
  setup.TransposeOctaveAbove = 2;
  setup.FollowTriggerNotes = false;
  setup.ScaleTemplateName = "Dorian \u2606";
  setup.ScaleTemplateIndex = 3;
  setup.Tonic = 2;
  setup.EasyMode = false;
  setup.Triggers.SelectedIndex = 7;
  for (int32_t i = 0; i < krelto::kTriggerCount; ++i) {
    krelto::TTriggerItem& trigger = setup.Triggers[i];
    trigger.RootNote = i;
    trigger.SetChordID(kChordIDs[i]);
    trigger.ChordNotes.Clear();
    for (const TChordNoteSeed& note : kChord) {
      trigger.ChordNotes.Append(note.Note, note.Position);
    }
  }
  setup.NoteSetup.RelativeTiming = true;
  setup.NoteSetup.SameRandomVelocity = true;
  setup.NoteSetup.RandomNoteAssignment = true;
  int32_t cc = kFirstCC;
  for (const char* kind : kKindNames) {
    edit.MidiCCList().SetMapping(std::string("Note3") + kind, cc++);
  }
  module.SetPresetName("Caf\u00E9 Ensemble");
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  TFuzzHost& host = TFuzzHost::Instance();
  WriteFile(folder / "default.quorvel4p", host.GetChunk());
  FillSetup(host.Module().Core());
  WriteFile(folder / "full.quorvel4p", host.GetChunk());
  return 0;
}
