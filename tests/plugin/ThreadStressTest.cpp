// One thread plays while others edit, automate, preview and open the editor: run under
// ThreadSanitizer, any unguarded sharing shows up as a report.
#include "support/FakeEditor.h"
#include "support/PluginFixture.h"

#include <atomic>
#include <random>
#include <thread>

using namespace krelto;
using namespace krelto::test;
using testhost::TMidiMessage;

namespace {

// The editor factory returns a fake editor linked to the plugin, so effEditOpen makes a window
// without any GUI. Three threads then share the fixture f: audio processes blocks, editor edits
// and previews, and host saves, loads and automates.
TEST(ThreadStress, PlayWhileEditingAutomatingAndPreviewing) {
  TPluginFixture f;
  f.Module->EditorFormClass = [](TEditorLinkClient& link, void*) {
    auto editor = std::make_unique<TFakeEditor>();
    editor->Link = &link;
    return std::unique_ptr<IEditorWindow>(std::move(editor));
  };
  // Only the audio thread sets stop, after its last block, so the editor and host threads keep
  // working for the whole audio run.
  std::atomic<bool> stop{false};
  constexpr int kAudioBlocks = 20000;

  std::thread audio([&] {
    std::mt19937 rng(1);
    for (int b = 0; b < kAudioBlocks; ++b) {
      std::vector<TMidiMessage> midi;
      // Three random channel messages per block: rng()%0x70 gives a status of 0x80..0xEF, with
      // random data and a fourth field below 128.
      for (int i = 0; i < 3; ++i)
        midi.push_back({static_cast<uint8_t>(0x80 + rng() % 0x70), static_cast<uint8_t>(rng()),
                        static_cast<uint8_t>(rng()), static_cast<int32_t>(rng() % 128)});
      if (b % 500 == 0)
        f.Host.Playing = !f.Host.Playing;
      f.Host.Block(128, midi);
      // Output is drained on the audio thread every 64th block, while the other threads keep
      // calling in.
      if (b % 64 == 0)
        f.Host.TakeOutput();
    }
    stop = true;
  });

  std::thread editor([&] {
    std::mt19937 rng(2);
    int round = 0;
    while (!stop) {
      // Opens the editor on rounds 0, 50, 100 and so on, and closes it on round 49 of each fifty,
      // so idle and edits run both with and without a window.
      if (round % 50 == 0)
        f.Host.Dispatch(vst::effEditOpen);
      f.Edit([&](TKreltoSetup& s) {
        TTriggerItem& t = s.Triggers[static_cast<int>(rng() % 12)];
        t.RootNote = static_cast<int>(rng() % 12);
        t.ChordNotes.Clear();
        for (int n = 0; n < 5; ++n)
          t.ChordNotes.AddNote(static_cast<int>(rng() % 40) - 12, true);
        s.OctaveRangeFrom = static_cast<int>(rng() % 6);
        s.TransposeOctaveBelow = static_cast<int>(rng() % 3);
      });
      f.Core->NotifyHostOfChange();
      f.Core->PreviewTriggerOn(60);
      f.Core->PlayNoteOn(64, 90);
      f.Core->PreviewTriggerOff(60);
      f.Core->PlayNoteOff(64);
      // Every seventh round starts a CC learn and captures a parameter, so a learn may still be
      // active when the editor closes.
      if (round % 7 == 0) {
        f.Core->SetLearnMode(lmLearnCC);
        f.Core->CaptureLearnParameter("Note2 Start");
      }
      f.Host.Dispatch(vst::effEditIdle);
      if (round % 50 == 49)
        f.Host.Dispatch(vst::effEditClose);
      ++round;
    }
    // A last close after the loop leaves the editor shut; the check after the joins relies on that
    // close ending any learn.
    f.Host.Dispatch(vst::effEditClose);
  });

  std::thread host([&] {
    std::mt19937 rng(3);
    std::vector<uint8_t> state;
    while (!stop) {
      // Host project saves and loads arrive on a thread of their own.
      if (rng() % 4 == 0)
        state = f.Host.GetChunk();
      else if (!state.empty())
        f.Host.SetChunk(state);
      f.Host.SetParameter(static_cast<int>(rng() % 30), (rng() % 1000) / 1000.0f);
      (void)f.Host.GetParameter(static_cast<int>(rng() % 30));
      (void)f.Host.ParameterDisplay(static_cast<int>(rng() % 30));
      {
        // The braces end the edit object's life right after the mapping is set.
        auto edit = f.Core->EditSetup();
        edit.MidiCCList().SetMapping("Note1 End", static_cast<int>(rng() % 128));
      }
      f.Core->ReportParameterTouch("Note1 End");
      f.Host.TakeAutomation();
    }
  });

  // The audio thread is joined first; its end sets stop, which lets the other two loops finish.
  audio.join();
  editor.join();
  host.join();
  EXPECT_EQ(f.Core->LearnMode() == lmLearnCC ? 1 : 0, 0) << "closing the editor ends a learn";
}

} // namespace
