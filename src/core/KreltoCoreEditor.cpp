// The core's side of an open editor: its life, its idle, and the feed of what the engine played.
#include "core/KreltoCore.h"

#include "model/QvlMidiNoteList.h"

namespace krelto {

TKreltoCore::TEditorChannel& TKreltoCore::EditorChannel() {
  if (TEditorChannel* channel = FEditorChannel.load(std::memory_order_acquire))
    return *channel;
  std::lock_guard lock(FEditorChannelMaking);
  if (!FEditorChannelStore) {
    FEditorChannelStore = std::make_unique<TEditorChannel>();
    FEditorChannel.store(FEditorChannelStore.get(), std::memory_order_release);
  }
  return *FEditorChannelStore;
}

void TKreltoCore::ToEditor(const TFeedItem& item) noexcept {
  if (!IsEditorOpen())
    return;
  TEditorChannel* channel = FEditorChannel.load(std::memory_order_acquire);
  if (!channel)
    return;
  if (!channel->Feed.Push(item))
    channel->FeedOverflow.store(true, std::memory_order_release);
  RequestEditorUpdate();
}

void TKreltoCore::ReplayEditorFeed() {
  TEditorChannel* channel = FEditorChannel.load(std::memory_order_acquire);
  if (!channel)
    return; // the editor never opened: nothing was reported
  IEditorLink* editor = FEditorLink;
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

void TKreltoCore::EditorIdle() {
  if (Messages->HasPendingMessages())
    Messages->DeliverPendingMessages();
  CompletePendingLearn();
  IEditorLink* editor = FEditorLink;
  if (editor) {
    editor->UpdateControls();
    if (FHeadingChanged.exchange(false, std::memory_order_acq_rel))
      editor->UpdateHeading();
  }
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

void TKreltoCore::EditorOpened(IEditorLink* link) {
  FEditorLink = link;
  // Reports meant for a window that has since closed.
  TEditorChannel& channel = EditorChannel();
  channel.Feed.PopQueued([](const TFeedItem&) {});
  channel.FeedOverflow = false;
  FHeadingChanged.store(false, std::memory_order_release); // a new window reads the name itself
  FEditorOpen.store(true, std::memory_order_release);
  RequestEditorUpdate();
}

void TKreltoCore::EditorClosing() {
  Messages->RemoveSink(); // the window that showed them is going
  FEditorOpen.store(false, std::memory_order_release);
  CompletePendingLearn(); // a controller that already answered the learn keeps its mapping
  SetLearnMode(lmNone);
  LearnParameterName.clear();
  FEditorLink = nullptr;
}

} // namespace krelto
