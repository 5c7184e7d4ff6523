#include "plugin/Plugin.h"

#include "Units/QvlCommon.h"
#include "model/QvlMidiNoteList.h"

#include <cstdio>

namespace krelto {

TEditorFormClass TVSTPlugin::DefaultEditorFormClass;

TVSTPlugin::TVSTPlugin() : FRandom(TQvlRandom::FromVariableOrClock("KRELTO_SEED")) {
  EffectName = "Krelto";
  ProductName = "Krelto";
  UniqueID = vst::FourCC("qv09");
  EditorDesignedWidth = static_cast<int16_t>(kEditorWidth);
  EditorDesignedHeight = static_cast<int16_t>(kEditorHeight);
  DeclareParameters();
  UpdateEffectRecord();
  FCandidates.Reserve(kNotePositionCount);
  FInput.reserve(kReservedInput);
  FDueOrder.reserve(TMidiEvents::kReservedEvents);
}

TVSTPlugin::~TVSTPlugin() = default;

void TVSTPlugin::DeclareParameters() {
  using TChange = void (TVSTPlugin::*)(int32_t, float);
  using TDisplay = std::string (TVSTPlugin::*)(int32_t);
  // In the order of the parameter kinds.
  static constexpr TChange kChange[kParameterKinds] = {
      &TVSTPlugin::Note1Start_ParameterChange,    &TVSTPlugin::Note1StartRandom_ParameterChange,
      &TVSTPlugin::Note1End_ParameterChange,      &TVSTPlugin::Note1EndRandom_ParameterChange,
      &TVSTPlugin::Note1Velocity_ParameterChange, &TVSTPlugin::Note1VelocityRandom_ParameterChange};
  static constexpr TDisplay kDisplay[kParameterKinds] = {
      &TVSTPlugin::Note1Start_ParameterDisplay,
      &TVSTPlugin::Note1StartRandom_ParameterDisplay,
      &TVSTPlugin::Note1End_ParameterDisplay,
      &TVSTPlugin::Note1EndRandom_ParameterDisplay,
      &TVSTPlugin::Note1Velocity_ParameterDisplay,
      &TVSTPlugin::Note1VelocityRandom_ParameterDisplay};
  ParameterProperties.clear();
  ParameterProperties.reserve(kParameterCount);
  for (int32_t index = 0; index < kParameterCount; ++index) {
    const TParameterKindInfo& kind = ParameterKindInfo(index);
    TVSTParameterProperty p;
    p.DisplayName = ParameterName(index);
    p.ShortLabel = ParameterShortLabel(index);
    p.Min = kind.Min;
    p.Max = kind.Max;
    // The handler is found from the index when called: a closure holding only `this` fits
    // inside std::function, so declaring thirty parameters allocates no closures.
    p.OnParameterChange = [this](int32_t i, float v) {
      (this->*kChange[ParameterKindOf(i)])(i, v);
    };
    p.OnCustomParameterDisplay = [this](int32_t i) {
      return (this->*kDisplay[ParameterKindOf(i)])(i);
    };
    ParameterProperties.push_back(std::move(p));
  }
}

void TVSTPlugin::VSTModuleCreate() {
  VersionText = KRELTO_VERSION_TEXT;
  UserGuideFileName = "Krelto User Guide.pdf";
  EditorFormClass = DefaultEditorFormClass;
  NotesChanged = false;
  LearnedOctave = -1;
  MidiEvents = std::make_unique<TMidiEvents>();
  PreviousBlockPosition = 0;
  SampleCounter = 0;
  WasPlaying = false;
  FExpectedPosition = 0;
  TVSTPluginBase::VSTModuleCreate();
}

void TVSTPlugin::RegisterParameterValues() {
  ParameterValues->Reserve(kParameterCount);
  for (int32_t index = 0; index < kParameterCount; ++index)
    ParameterValues->Add(ParameterName(index), ParameterKindInfo(index).DefaultValue,
                         ParameterPosition(index));
}

void TVSTPlugin::ResetSetup() {
  auto edit = EditSetup();
  edit.Setup().Reset();
  TVSTPluginBase::ResetSetup();
}

void TVSTPlugin::PublishEngineState(const TKreltoSetup& setup) {
  FSnapshot.Back().Capture(setup);
  FSnapshot.Publish();
  TVSTPluginBase::PublishEngineState(setup);
}

void TVSTPlugin::ChangeParameter(int32_t index, float value) {
  TVSTParameterValue& item = (*ParameterValues)[index];
  item.Value = value;
  (NoteSetup()[item.NoteIndex].*ParameterKindInfo(index).Field) = RoundSingle(value);
}

void TVSTPlugin::Note1Start_ParameterChange(int32_t index, float value) {
  ChangeParameter(index, value);
}
void TVSTPlugin::Note1StartRandom_ParameterChange(int32_t index, float value) {
  ChangeParameter(index, value);
}
void TVSTPlugin::Note1End_ParameterChange(int32_t index, float value) {
  ChangeParameter(index, value);
}
void TVSTPlugin::Note1EndRandom_ParameterChange(int32_t index, float value) {
  ChangeParameter(index, value);
}
void TVSTPlugin::Note1Velocity_ParameterChange(int32_t index, float value) {
  ChangeParameter(index, value);
}
void TVSTPlugin::Note1VelocityRandom_ParameterChange(int32_t index, float value) {
  ChangeParameter(index, value);
}

std::string TVSTPlugin::DisplayParameter(int32_t index) {
  const TParameterKindInfo& kind = ParameterKindInfo(index);
  // Linux hosts take UTF-8, so the minus sign U+2212 reaches them as it is; Windows hosts get
  // the system code page (vst/VSTHostText.h).
  return IntToSignText(RoundSingle((*ParameterValues)[index].Value), kind.ShowPlus) +
         kind.UnitSuffix;
}

std::string TVSTPlugin::Note1Start_ParameterDisplay(int32_t index) {
  return DisplayParameter(index);
}
std::string TVSTPlugin::Note1StartRandom_ParameterDisplay(int32_t index) {
  return DisplayParameter(index);
}
std::string TVSTPlugin::Note1End_ParameterDisplay(int32_t index) {
  return DisplayParameter(index);
}
std::string TVSTPlugin::Note1EndRandom_ParameterDisplay(int32_t index) {
  return DisplayParameter(index);
}
std::string TVSTPlugin::Note1Velocity_ParameterDisplay(int32_t index) {
  return DisplayParameter(index);
}
std::string TVSTPlugin::Note1VelocityRandom_ParameterDisplay(int32_t index) {
  return DisplayParameter(index);
}

float TVSTPlugin::VSTModuleGetChunkParameter(int32_t index) {
  if (!ParameterValues || index < 0 || index >= ParameterValues->Count())
    return 0;
  return (*ParameterValues)[index].Value;
}

void TVSTPlugin::VSTModuleEditGetSize(int16_t& width, int16_t& height) {
  if (const IVSTEditorWindow* editor = EditorForm()) {
    width = static_cast<int16_t>(editor->Width());
    height = static_cast<int16_t>(editor->Height());
  }
}

TVSTPlugin::TEditorChannel& TVSTPlugin::EditorChannel() {
  if (TEditorChannel* channel = FEditorChannel.load(std::memory_order_acquire))
    return *channel;
  std::lock_guard lock(FEditorChannelMaking);
  if (!FEditorChannelStore) {
    FEditorChannelStore = std::make_unique<TEditorChannel>();
    FEditorChannel.store(FEditorChannelStore.get(), std::memory_order_release);
  }
  return *FEditorChannelStore;
}

void TVSTPlugin::ToEditor(const TFeedItem& item) noexcept {
  if (!IsEditorOpen())
    return;
  TEditorChannel* channel = FEditorChannel.load(std::memory_order_acquire);
  if (!channel)
    return;
  if (!channel->Feed.Push(item))
    channel->FeedOverflow.store(true, std::memory_order_release);
  RequestEditorUpdate();
}

void TVSTPlugin::ReplayEditorFeed() {
  TEditorChannel* channel = FEditorChannel.load(std::memory_order_acquire);
  if (!channel)
    return; // the editor never opened: nothing was reported
  IEditorLink* editor = EditorLink();
  if (channel->FeedOverflow.exchange(false, std::memory_order_acq_rel)) {
    // Some reports were lost: start the lists afresh rather than show notes that have ended.
    channel->Feed.PopQueued([](const TFeedItem&) {});
    if (editor) {
      editor->SoundingNotes().Clear();
      for (int32_t pitchClass = 0; pitchClass < kTriggerCount; ++pitchClass)
        editor->ReleaseTriggerKey(pitchClass);
    }
    NotesChanged = true;
    return;
  }
  // Only what was reported before the idle began: an audio thread rendering faster than real
  // time would otherwise keep the host's window thread here.
  if (!editor) {
    channel->Feed.PopQueued([](const TFeedItem&) {});
    return;
  }
  TMidiNoteList& notes = editor->SoundingNotes();
  channel->Feed.PopQueued([editor, &notes](const TFeedItem& item) {
    switch (item.Kind) {
    case TFeedKind::AddNote:
      notes.AddNote(item.InputNote, item.OutputNote, item.Velocity, item.NotePosition);
      break;
    case TFeedKind::RemoveByInputNote:
      notes.RemoveByInputNote(item.InputNote);
      break;
    case TFeedKind::ClearNotes:
      notes.Clear();
      break;
    case TFeedKind::PressKey:
      editor->PressTriggerKey(item.InputNote);
      break;
    case TFeedKind::ReleaseKey:
      editor->ReleaseTriggerKey(item.InputNote);
      break;
    }
  });
}

void TVSTPlugin::VSTModuleEditIdle() {
  TVSTPluginBase::OnEditIdle();
  IEditorLink* editor = EditorLink();
  ReplayEditorFeed();
  if (!editor)
    return;
  const int32_t octave = LearnedOctave.exchange(-1);
  if (octave >= 0)
    editor->SetLearnedOctave(octave);
  editor->UpdateHighlightedKeys();
  if (NotesChanged.exchange(false))
    editor->ShowInfo("");
}

void TVSTPlugin::OnEditorOpened() {
  // Reports meant for a window that has since closed.
  TEditorChannel& channel = EditorChannel();
  channel.Feed.PopQueued([](const TFeedItem&) {});
  channel.FeedOverflow = false;
  TVSTPluginBase::OnEditorOpened();
}

vst::AEffect* CreatePluginEffect(vst::AudioMasterCallback audioMaster) noexcept {
  try {
    auto module = std::make_unique<TVSTPlugin>();
    module->Create();
    // The callback arrives after creation, so notices sent while creating reach no host.
    module->SetAudioMaster(audioMaster);
    return module.release()->Effect(); // the host owns it now; effClose frees it
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Krelto: could not create the plugin: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Krelto: could not create the plugin\n");
  }
  return nullptr;
}

} // namespace krelto
