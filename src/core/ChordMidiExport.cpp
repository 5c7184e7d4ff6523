#include "core/ChordMidiExport.h"

#include "Units/QvlCommon.h"
#include "Units/QvlFiles.h"
#include "Units/QvlMidiStatus.h"
#include "Units/QvlDataFolders.h"
#include "midifile/MidiFile.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace krelto {

namespace {

// A rate at which every tick is a whole number of samples and every millisecond too, so the
// engine's delays reach the file without rounding.
constexpr float kExportSampleRate = 48000;
constexpr int64_t kSamplesPerTick = 24;
static_assert(static_cast<int64_t>(kExportSampleRate) * kExportMicrosecondsPerQuarter ==
                  kSamplesPerTick * kExportTicksPerQuarter * int64_t{1000000},
              "a tick must be a whole number of samples");
constexpr int64_t kSamplesPerBar = kSamplesPerTick * kExportTicksPerBar;
constexpr int32_t kBlockFrames = 4096;
constexpr int32_t kExportChannel = 0;

// A note the private core played, in samples from the press.
struct TPlayedNote {
  int32_t Note;
  int32_t Velocity;
  int32_t OffVelocity;
  int64_t Start;
  std::optional<int64_t> End; // none while it still sounds
};

// A core of its own playing the setup's state through the preview path, on the caller's thread:
// the caller is its editor and its audio thread at once.
class TPreviewPlayer : IMidiOutput {
 public:
  explicit TPreviewPlayer(std::span<const uint8_t> state) : FCore(FHost) {
    FCore.SetSampleRate(kExportSampleRate);
    if (!FCore.LoadState(state))
      throw std::runtime_error("The setup could not be played for the export.");
    TNoteSetup& noteSetup = FCore.NoteSetup();
    noteSetup.RandomNoteAssignment = false;
    for (TNoteSetupItem& item : noteSetup) {
      item.StartRandom = 0;
      item.EndRandom = 0;
      item.VelocityRandom = 0;
    }
  }

  // Presses the trigger note, lets go `release` samples later and listens until `until`.
  std::vector<TPlayedNote> Play(int32_t triggerNote, int64_t release, int64_t until) {
    const int64_t press = FPosition;
    FHeard.clear();
    if (!FCore.PreviewTriggerOn(triggerNote))
      throw std::runtime_error("The setup could not be played for the export.");
    RunTo(press + release);
    FCore.PreviewTriggerOff(triggerNote);
    RunTo(press + until);

    std::vector<TPlayedNote> notes;
    for (const THeard& heard : FHeard) {
      const int64_t time = heard.Time - press;
      const int32_t note = heard.Event.Data1;
      const auto sounding = std::find_if(notes.rbegin(), notes.rend(), [&](const TPlayedNote& n) {
        return n.Note == note && !n.End;
      });
      if (MidiKind(heard.Event.Status) == kMidiNoteOn && heard.Event.Data2 > 0) {
        if (sounding != notes.rend())
          sounding->End = time;
        notes.push_back({note, heard.Event.Data2, heard.Event.Data2, time, std::nullopt});
      } else if (sounding != notes.rend()) {
        sounding->End = time;
        sounding->OffVelocity = heard.Event.Data2;
      }
    }
    // Whatever still sounds ends before the next press, and is not heard.
    FCore.Suspend();
    FListening = false;
    RunTo(FPosition + 1);
    FListening = true;
    return notes;
  }

 private:
  struct THeard {
    int64_t Time;
    TCoreMidiEvent Event;
  };

  void Send(const TCoreMidiEvent& event) override {
    const uint8_t kind = MidiKind(event.Status);
    if (FListening && (kind == kMidiNoteOn || kind == kMidiNoteOff))
      FHeard.push_back({FPosition + event.Delta, event});
  }

  void RunTo(int64_t position) {
    while (FPosition < position) {
      const auto frames =
          static_cast<int32_t>(std::min<int64_t>(position - FPosition, kBlockFrames));
      FCore.Process(TTransport{}, {}, frames, *this);
      FPosition += frames;
    }
  }

  TSilentCoreHost FHost;
  TKreltoCore FCore;
  int64_t FPosition = 0;
  bool FListening = true;
  std::vector<THeard> FHeard;
};

// One trigger's bar, in samples from its start; empty when the trigger plays nothing.
std::vector<TPlayedNote> PlayBar(TPreviewPlayer& player, int32_t triggerNote) {
  // Held for the whole bar first, to hear how long the release runs on and when the last note
  // starts.
  const std::vector<TPlayedNote> held =
      player.Play(triggerNote, kSamplesPerBar, 2 * kSamplesPerBar);
  if (held.empty())
    return held;
  int64_t tail = 0;
  int64_t lastStart = 0;
  for (const TPlayedNote& n : held) {
    tail = std::max(tail, n.End.value_or(2 * kSamplesPerBar) - kSamplesPerBar);
    lastStart = std::max(lastStart, n.Start);
  }
  // Let go so that the last end falls on the bar line; a tail too long for that keeps the key
  // down for the whole bar (letting go before a note starts would drop the note).
  const int64_t release =
      kSamplesPerBar - tail > lastStart ? kSamplesPerBar - tail : kSamplesPerBar;
  std::vector<TPlayedNote> bar = player.Play(triggerNote, release, kSamplesPerBar);
  for (TPlayedNote& n : bar)
    n.End = std::min(n.End.value_or(kSamplesPerBar), kSamplesPerBar);
  return bar;
}

uint64_t TickOf(int64_t samples) {
  return static_cast<uint64_t>(std::llround(static_cast<double>(samples) / kSamplesPerTick));
}

std::string CleanExportName(std::string_view name) {
  std::string cleaned = TrimText(CleanFileName(name));
  const std::string_view extension = kMidiFileExtension;
  if (cleaned.size() >= extension.size() &&
      SameTextAscii(std::string_view(cleaned).substr(cleaned.size() - extension.size()), extension))
    cleaned = TrimText(cleaned.substr(0, cleaned.size() - extension.size()));
  return cleaned;
}

} // namespace

TChordExport ExportChords(TKreltoCore& core) {
  std::vector<uint8_t> state;
  core.SaveState(state);
  std::string trackName = core.PresetName();
  if (trackName.empty())
    trackName = core.ProductName;

  TPreviewPlayer player(state);
  struct TNoteEvent {
    uint64_t Tick;
    bool On;
    smf::TEvent Event;
  };
  std::vector<TNoteEvent> events;
  TChordExport result;
  for (int32_t trigger = 0; trigger < kTriggerCount; ++trigger) {
    const std::vector<TPlayedNote> bar = PlayBar(player, kTriggerPreviewNote + trigger);
    if (bar.empty())
      continue;
    const uint64_t barStart = static_cast<uint64_t>(result.ChordCount) * kExportTicksPerBar;
    for (const TPlayedNote& n : bar) {
      const uint64_t on = barStart + TickOf(n.Start);
      const uint64_t off = barStart + TickOf(*n.End);
      const auto note = static_cast<uint8_t>(n.Note);
      events.push_back({on, true,
                        smf::TEvent::Channel(on, MidiStatus(kMidiNoteOn, kExportChannel), note,
                                             static_cast<uint8_t>(n.Velocity))});
      events.push_back({off, false,
                        smf::TEvent::Channel(off, MidiStatus(kMidiNoteOff, kExportChannel), note,
                                             static_cast<uint8_t>(n.OffVelocity))});
    }
    ++result.ChordCount;
  }
  // Note-offs first where a bar's last notes end on the next bar's first.
  std::stable_sort(events.begin(), events.end(), [](const TNoteEvent& a, const TNoteEvent& b) {
    return a.Tick != b.Tick ? a.Tick < b.Tick : (!a.On && b.On);
  });

  smf::TMidiFile file;
  file.Format = 1;
  file.Division = smf::TDivision::PerQuarter(kExportTicksPerQuarter);
  smf::TTrack& track = file.Tracks.emplace_back();
  track.Name = trackName;
  track.Events.push_back(smf::TEvent::Tempo(0, kExportMicrosecondsPerQuarter));
  track.Events.push_back(
      smf::TEvent::TimeSignature(0, kExportBeatsPerBar, smf::kDefaultDenominatorPower));
  for (const TNoteEvent& e : events)
    track.Events.push_back(e.Event);
  track.Events.push_back(
      smf::TEvent::EndOfTrack(static_cast<uint64_t>(result.ChordCount) * kExportTicksPerBar));
  result.Bytes = smf::WriteMidiFile(file);
  return result;
}

std::string MidiExportFileName(const TKreltoCore& core, std::string_view name) {
  const std::string cleaned = CleanExportName(name);
  if (cleaned.empty())
    throw std::runtime_error("Please enter a name for the MIDI file.");
  return MidiFolder(core.DataFolder) + cleaned + kMidiFileExtension;
}

std::string SaveChordsAsMidiFile(TKreltoCore& core, std::string_view name) {
  const std::string path = MidiExportFileName(core, name);
  const TChordExport exported = ExportChords(core);
  const std::string folder = MidiFolder(core.DataFolder);
  if (!ForceDirectories(folder))
    throw std::runtime_error(std::string("Cannot create the folder ") +
                             ExcludeTrailingPathDelimiter(folder) + ".");
  WriteFileAtomically(path, std::string(exported.Bytes.begin(), exported.Bytes.end()));
  return path;
}

} // namespace krelto
