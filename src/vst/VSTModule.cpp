/*
 * Bridges VST 2.x host calls to the virtual events of a TVSTModule. The embedded AEffect record
 * points back to its module through object, and static thunks recover the module from it. Each
 * thunk catches every exception and sends it to OnHostCallFailure. Dispatch routes opcodes to
 * program, parameter, chunk, editor and event handling. Parameter values pass through the 0..1
 * conversions on their way in and out. MIDI queued with the MIDI_* helpers during
 * OnProcess32Replacing goes to the host after each block through SendOutputEvents.
 * UpdateEffectRecord must run after the declared properties are set, because hosts read counts and
 * flags from the record.
 */
#include "vst/VSTModule.h"

#include "Units/QvlMidiStatus.h"
#include "Units/QvlSortByDelta.h"
#include "vst/VSTBankChunk.h"
#include "vst/VSTHostText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace krelto {

using namespace vst;

namespace {

// Copies text into a host buffer of the given capacity, in the host's encoding.
void CopyToHost(void* ptr, const std::string& text, size_t capacity) {
  // A null buffer or a zero capacity writes nothing; a zero capacity would otherwise wrap capacity
  // - 1.
  if (!ptr || capacity == 0)
    return;
  // One byte is kept free for the terminator: with capacity 8, at most 7 text bytes go in,
  // followed by '\0'.
  const std::string hostText = ToHostText(text, capacity - 1);
  std::memcpy(ptr, hostText.data(), hostText.size());
  static_cast<char*>(ptr)[hostText.size()] = '\0';
}

} // namespace

// Static functions with C-compatible signatures, stored in the AEffect record. Each one recovers
// the module and catches all exceptions before returning.
struct TVSTModuleThunks {
  static VstIntPtr Dispatcher(AEffect* e, int32_t opcode, int32_t index, VstIntPtr value, void* ptr,
                              float opt) noexcept {
    TVSTModule* m = TVSTModule::FromEffect(e);
    if (!m)
      return 0;
    // effClose is handled here, not in Dispatch, because it deletes the module and Dispatch is a
    // member function.
    if (opcode == effClose) {
      // The host gives up the record here; the module goes with it, editor first.
      try {
        m->CloseEditor();
      } catch (...) {
      }
      // The virtual destructor runs the product's teardown. The AEffect record is a member, so it
      // is freed along with the module.
      delete m;
      return 1;
    }
    try {
      return m->Dispatch(opcode, index, value, ptr, opt);
    } catch (const std::exception& ex) {
      m->OnHostCallFailure("dispatcher", ex);
    } catch (...) {
      m->OnHostCallFailure("dispatcher", std::runtime_error("unknown failure"));
    }
    return 0;
  }
  static void ProcessReplacing(AEffect* e, float** in, float** out, int32_t frames) noexcept {
    TVSTModule* m = TVSTModule::FromEffect(e);
    if (!m)
      return;
    try {
      m->ProcessReplacing(in, out, frames);
    } catch (const std::exception& ex) {
      m->OnHostCallFailure("processReplacing", ex);
    } catch (...) {
      m->OnHostCallFailure("processReplacing", std::runtime_error("unknown failure"));
    }
  }
  static void SetParameter(AEffect* e, int32_t index, float value) noexcept {
    TVSTModule* m = TVSTModule::FromEffect(e);
    // An out-of-range index from the host is ignored before any parameter is touched.
    if (!m || index < 0 || index >= static_cast<int32_t>(m->ParameterProperties.size()))
      return;
    try {
      const auto& p = m->ParameterProperties[static_cast<size_t>(index)];
      // The host's 0..1 value is converted to the plain range before the product sees it;
      // afterwards the editor is flagged so that it repaints on its next idle.
      if (p.OnParameterChange)
        p.OnParameterChange(index, m->NormalizedToPlain(index, value));
      m->RequestEditorUpdate();
    } catch (const std::exception& ex) {
      m->OnHostCallFailure("setParameter", ex);
    } catch (...) {
      m->OnHostCallFailure("setParameter", std::runtime_error("unknown failure"));
    }
  }
  static float GetParameter(AEffect* e, int32_t index) noexcept {
    TVSTModule* m = TVSTModule::FromEffect(e);
    if (!m || index < 0 || index >= static_cast<int32_t>(m->ParameterProperties.size()))
      return 0;
    try {
      // The product reports the plain value, which is converted to the host's 0..1 range; any
      // exception from the product's getter reads as 0.
      return m->PlainToNormalized(index, m->OnGetChunkParameter(index));
    } catch (...) {
      return 0;
    }
  }
};

TVSTModule::TVSTModule() {
  // magic and object together let FromEffect trust the record; the thunks need both before the
  // host makes any call.
  FEffect.magic = kEffectMagic;
  FEffect.object = this;
  FEffect.dispatcher = &TVSTModuleThunks::Dispatcher;
  // The accumulating slot also points to the replacing thunk, so a host that calls it gets
  // overwritten buffers rather than summed ones.
  FEffect.process = &TVSTModuleThunks::ProcessReplacing;
  FEffect.processReplacing = &TVSTModuleThunks::ProcessReplacing;
  FEffect.setParameter = &TVSTModuleThunks::SetParameter;
  FEffect.getParameter = &TVSTModuleThunks::GetParameter;
  // Reserved, not filled: the pages are touched only as far as blocks use them, so an instance
  // that never sends much keeps little of this resident.
  FOutEvents.reserve(kInitialOutputCapacity);
  FOutEventsBlock.reserve(sizeof(VstEvents) + kInitialOutputCapacity * sizeof(VstEvent*));
}

TVSTModule::~TVSTModule() {
  FEffect.object = nullptr;
}

TVSTModule* TVSTModule::FromEffect(AEffect* effect) noexcept {
  // Rejects null records and records without the magic value.
  if (!effect || effect->magic != kEffectMagic)
    return nullptr;
  return static_cast<TVSTModule*>(effect->object);
}

// Copies the declared properties into the record that hosts read. Sizes are narrowed to int32.
void TVSTModule::UpdateEffectRecord() {
  FEffect.numPrograms = static_cast<int32_t>(Programs.size());
  FEffect.numParams = static_cast<int32_t>(ParameterProperties.size());
  FEffect.numInputs = NumInputs;
  FEffect.numOutputs = NumOutputs;
  FEffect.flags = Flags;
  FEffect.ioRatio = IORatio;
  FEffect.uniqueID = UniqueID;
  FEffect.version = VersionNumber;
  // ERect is top, left, bottom, right, so bottom carries the height and right the width;
  // effEditGetRect takes them back out by subtraction.
  FEditorRect = ERect{0, 0, EditorDesignedHeight, EditorDesignedWidth};
}

void TVSTModule::SetAudioMaster(AudioMasterCallback callback) {
  // A null callback, or a host that reports version 0, throws, and no callback is stored.
  if (!callback || callback(&FEffect, audioMasterVersion, 0, 0, nullptr, 0) == 0)
    throw std::runtime_error("AudioMaster Error");
  FAudioMaster = callback;
}

void TVSTModule::SetSampleRate(float rate) {
  // Zero, negative, NaN and infinite rates are ignored, so the last good rate (44100 at first)
  // stays in place.
  if (rate > 0 && std::isfinite(rate))
    FSampleRate.Store(rate);
}

VstIntPtr TVSTModule::CallHost(int32_t opcode, int32_t index, VstIntPtr value, void* ptr,
                               float opt) noexcept {
  // Until SetAudioMaster succeeds, every call to the host returns 0.
  if (!FAudioMaster)
    return 0;
  return FAudioMaster(&FEffect, opcode, index, value, ptr, opt);
}

float TVSTModule::PlainToNormalized(int32_t index, float plain) const noexcept {
  if (index < 0 || index >= static_cast<int32_t>(ParameterProperties.size()))
    return 0;
  const auto& p = ParameterProperties[static_cast<size_t>(index)];
  // A range with Min equal to Max would divide by zero, so it reads as 0.
  if (p.Max == p.Min)
    return 0;
  // Example: Min -12, Max 12, plain 0 gives 12 / 24 = 0.5; plain values outside the range clamp to
  // 0 or 1.
  return std::clamp((plain - p.Min) / (p.Max - p.Min), 0.0f, 1.0f);
}

float TVSTModule::NormalizedToPlain(int32_t index, float normalized) const noexcept {
  if (index < 0 || index >= static_cast<int32_t>(ParameterProperties.size()))
    return 0;
  const auto& p = ParameterProperties[static_cast<size_t>(index)];
  // The negated comparison also catches NaN, which fails every comparison.
  if (!(normalized >= 0))
    normalized = 0; // NaN from a careless host counts as the minimum
  normalized = std::min(normalized, 1.0f);
  // Example: Min -12, Max 12, normalized 0.25 gives -12 + 0.25 × 24 = -6.
  return p.Min + normalized * (p.Max - p.Min);
}

void TVSTModule::BeginEdit(int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(ParameterProperties.size()))
    CallHost(audioMasterBeginEdit, index);
}

void TVSTModule::EndEdit(int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(ParameterProperties.size()))
    CallHost(audioMasterEndEdit, index);
}

const VstTimeInfo* TVSTModule::GetTimeInfo(int32_t filter) noexcept {
  // The host returns a pointer to its time info as an integer; 0 becomes a null pointer.
  return reinterpret_cast<const VstTimeInfo*>(CallHost(audioMasterGetTime, 0, filter));
}

void TVSTModule::AppendMidi(uint8_t status, int32_t data1, int32_t data2, int32_t delta) {
  // Filled where it lies: a copy made on the stack first stalls on reading back its own stores.
  VstMidiEvent& e = FOutEvents.emplace_back();
  e.type = kVstMidiType;
  e.byteSize = kMidiEventByteSize;
  e.deltaFrames = delta;
  e.midiData[0] = static_cast<char>(status);
  // The data bytes are masked with kMidiDataMask; the status byte goes in as given.
  e.midiData[1] = static_cast<char>(data1 & kMidiDataMask);
  e.midiData[2] = static_cast<char>(data2 & kMidiDataMask);
}

void TVSTModule::MIDI_NoteOn(int32_t channel, int32_t note, int32_t velocity, int32_t delta) {
  AppendMidi(MidiStatus(kMidiNoteOn, channel), note, velocity, delta);
}
void TVSTModule::MIDI_NoteOff(int32_t channel, int32_t note, int32_t velocity, int32_t delta) {
  AppendMidi(MidiStatus(kMidiNoteOff, channel), note, velocity, delta);
}
void TVSTModule::MIDI_PolyAftertouch(int32_t channel, int32_t note, int32_t pressure,
                                     int32_t delta) {
  AppendMidi(MidiStatus(kMidiPolyPressure, channel), note, pressure, delta);
}
void TVSTModule::MIDI_CC(int32_t channel, int32_t number, int32_t value, int32_t delta) {
  AppendMidi(MidiStatus(kMidiControlChange, channel), number, value, delta);
}
void TVSTModule::MIDI_ChannelAftertouch(int32_t channel, int32_t pressure, int32_t delta) {
  AppendMidi(MidiStatus(kMidiChannelPressure, channel), pressure, 0, delta);
}
void TVSTModule::MIDI_PitchBend(int32_t channel, int32_t lsb, int32_t msb, int32_t delta) {
  AppendMidi(MidiStatus(kMidiPitchBend, channel), lsb, msb, delta);
}

void TVSTModule::SendOutputEvents() {
  if (FOutEvents.empty())
    return;
  // Receivers that do not sort must hear the block in time order; events of equal delta keep the
  // order they were made in (a retrigger's note-off before its note-on).
  SortByDelta(std::span(FOutEvents), [](const VstMidiEvent& e) { return e.deltaFrames; });
  // Every queued event goes out: a dropped note-off would hang a note in the receiving synth.
  const size_t n = FOutEvents.size();
  // The header already holds two pointer slots, so this requests two more than needed. The extra
  // bytes are harmless and keep the list within the buffer for any n.
  const size_t bytes = sizeof(VstEvents) + n * sizeof(VstEvent*);
  // The block only ever grows, so blocks after the largest one so far do not allocate.
  if (FOutEventsBlock.size() < bytes)
    FOutEventsBlock.resize(bytes);
  auto* list = reinterpret_cast<VstEvents*>(FOutEventsBlock.data());
  list->numEvents = static_cast<int32_t>(n);
  list->reserved = 0;
  VstEvent** slots = EventSlots(list);
  // Each slot points into FOutEvents, which must not change until the host call returns.
  for (size_t i = 0; i < n; ++i)
    slots[i] = reinterpret_cast<VstEvent*>(&FOutEvents[i]);
  // The host must take the events during this call: the queue is cleared right after, ready for
  // the next block.
  CallHost(audioMasterProcessEvents, 0, 0, list);
  FOutEvents.clear();
}

void TVSTModule::ProcessReplacing(float** inputs, float** outputs, int32_t frames) {
  // A negative frame count from the host is handled as an empty block; the MIDI queued during the
  // block is sent after it.
  OnProcess32Replacing(inputs, outputs, std::max(frames, 0));
  SendOutputEvents();
}

void TVSTModule::OnProcessMidi(const VstMidiEvent&) {}
void TVSTModule::OnSuspend() {}

void TVSTModule::OnProcess32Replacing(float**, float** outputs, int32_t frames) {
  if (!outputs)
    return;
  // The default output is silence: each non-null output channel up to NumOutputs is zero-filled.
  for (int32_t ch = 0; ch < NumOutputs; ++ch)
    if (outputs[ch])
      std::fill_n(outputs[ch], frames, 0.0f);
}

float TVSTModule::OnGetChunkParameter(int32_t) {
  return 0;
}
void TVSTModule::OnEditGetSize(int16_t&, int16_t&) {}
void TVSTModule::OnEditIdle() {}
VstIntPtr TVSTModule::OnVendorSpecific(int32_t, VstIntPtr, void*, float) {
  return 0;
}
void TVSTModule::OnStoreChunk(int32_t, std::vector<uint8_t>& data) {
  data.clear();
}
bool TVSTModule::OnLoadChunk(int32_t, std::span<const uint8_t>) {
  return false;
}
std::unique_ptr<IEditorWindow> TVSTModule::CreateEditorWindow(void*) {
  return nullptr;
}
bool TVSTModule::HasEditor() const {
  return (Flags & effFlagsHasEditor) != 0;
}

void TVSTModule::OnHostCallFailure(const char* where, const std::exception& error) noexcept {
  std::fprintf(stderr, "%s: %s failed: %s\n", ProductName.c_str(), where, error.what());
}

VstIntPtr TVSTModule::GetChunk(void** data, bool isPreset) {
  if (!data)
    return 0;
  // FChunkData is cleared and refilled on every request, so a pointer handed out earlier points to
  // the new contents.
  FChunkData.clear();
  if (isPreset) {
    OnStoreChunk(FCurrentProgram, FChunkData);
  } else {
    std::vector<uint8_t> program;
    // Bank form: each program in turn is stored into a reused buffer and appended with its size
    // field.
    for (int32_t i = 0; i < static_cast<int32_t>(Programs.size()); ++i) {
      program.clear();
      OnStoreChunk(i, program);
      AppendBankEntry(FChunkData, program);
    }
  }
  *data = FChunkData.data();
  // The host receives a pointer into FChunkData and the size in bytes.
  return static_cast<VstIntPtr>(FChunkData.size());
}

VstIntPtr TVSTModule::SetChunk(const void* data, VstIntPtr size, bool isPreset) {
  // A negative size, or a null pointer with a positive size, is refused before anything is read.
  if (size < 0 || (!data && size > 0))
    return 0;
  // An empty state still goes to the module, which judges it like any other it cannot load.
  const std::span<const uint8_t> bytes =
      size > 0 ? std::span(static_cast<const uint8_t*>(data), static_cast<size_t>(size))
               : std::span<const uint8_t>();
  bool loaded = true;
  if (isPreset) {
    loaded = OnLoadChunk(FCurrentProgram, bytes);
  } else {
    std::span<const uint8_t> rest = bytes;
    std::span<const uint8_t> current;
    // Bank form: entries are taken in program order, and the loop stops early when no size field
    // remains. Because OnLoadChunk comes first in each &&, every program is still offered after an
    // earlier one fails.
    for (int32_t i = 0; i < static_cast<int32_t>(Programs.size()); ++i) {
      const auto entry = TakeBankEntry(rest);
      if (!entry)
        break;
      // A program cut short still goes to the module, which judges its own frame.
      loaded = OnLoadChunk(i, entry->Bytes) && loaded;
      // The current program's entry is kept. Example: with three programs and current program 1,
      // OnLoadChunk runs for 0, 1 and 2, then once more for 1.
      if (i == FCurrentProgram)
        current = entry->Bytes;
    }
    // A bank without the current program's entry leaves the module an empty program to refuse.
    loaded = OnLoadChunk(FCurrentProgram, current) && loaded;
  }
  // Whether or not loading succeeded, the editor is flagged so that it shows the new state on its
  // next idle.
  RequestEditorUpdate();
  return loaded ? 1 : 0;
}

void TVSTModule::OpenEditor(void* parent) {
  // A second effEditOpen while a window exists keeps the existing one.
  if (FEditor)
    return;
  FEditor = CreateEditorWindow(parent);
  if (FEditor)
    OnEditorOpened();
}

void TVSTModule::CloseEditor() {
  if (!FEditor)
    return;
  // The order is: the product lets go of the window, the window is destroyed, and then what it
  // used may be released.
  OnEditorClosing();
  FEditor.reset();
  OnEditorClosed();
}

VstIntPtr TVSTModule::Dispatch(int32_t opcode, int32_t index, VstIntPtr value, void* ptr,
                               float opt) {
  const auto paramCount = static_cast<int32_t>(ParameterProperties.size());
  const bool validParam = index >= 0 && index < paramCount;
  switch (opcode) {
  case effMainsChanged:
    if (value == 0)
      OnSuspend();
    return 0;
  case effStopProcess:
    OnSuspend();
    return 0;
  case effOpen:
  case effSetBlockSize:
  case effStartProcess:
    return 0;
  case effSetProgram:
    // An out-of-range program number is ignored, and the current program stays.
    if (value >= 0 && value < static_cast<VstIntPtr>(Programs.size()))
      FCurrentProgram = static_cast<int32_t>(value);
    return 0;
  case effGetProgram:
    return FCurrentProgram;
  case effSetProgramName:
    // The host's buffer is read up to kVstMaxProgNameLen bytes, even if it has no terminator.
    if (ptr && FCurrentProgram < static_cast<int32_t>(Programs.size()))
      Programs[static_cast<size_t>(FCurrentProgram)].DisplayName = FromHostText(
          std::string_view(static_cast<const char*>(ptr),
                           strnlen(static_cast<const char*>(ptr), kVstMaxProgNameLen)));
    return 0;
  case effGetProgramName:
    if (FCurrentProgram < static_cast<int32_t>(Programs.size()))
      CopyToHost(ptr, Programs[static_cast<size_t>(FCurrentProgram)].DisplayName,
                 kVstMaxProgNameLen);
    return 0;
  case effGetProgramNameIndexed:
    if (index >= 0 && index < static_cast<int32_t>(Programs.size())) {
      CopyToHost(ptr, Programs[static_cast<size_t>(index)].DisplayName, kVstMaxProgNameLen);
      return 1;
    }
    return 0;
  case effGetParamLabel:
    if (validParam)
      CopyToHost(ptr, ParameterProperties[static_cast<size_t>(index)].Units, kVstMaxParamStrLen);
    return 0;
  case effGetParamDisplay:
    if (validParam) {
      const auto& p = ParameterProperties[static_cast<size_t>(index)];
      CopyToHost(ptr, p.OnCustomParameterDisplay ? p.OnCustomParameterDisplay(index) : "",
                 kVstMaxParamStrLen);
    }
    return 0;
  case effGetParamName:
    if (validParam)
      CopyToHost(ptr, ParameterProperties[static_cast<size_t>(index)].DisplayName, kVstMaxNameLen);
    return 0;
  case effCanBeAutomated:
    return validParam && ParameterProperties[static_cast<size_t>(index)].CanBeAutomated ? 1 : 0;
  case effSetSampleRate:
    SetSampleRate(opt);
    return 0;
  case effSetBlockSizeAndSampleRate:
    SetSampleRate(opt);
    return 0;
  case effEditGetRect: {
    if (!ptr || !HasEditor())
      return 0;
    // The current size comes from the stored rectangle, the product may change it, and it is
    // stored back.
    int16_t width = static_cast<int16_t>(FEditorRect.right - FEditorRect.left);
    int16_t height = static_cast<int16_t>(FEditorRect.bottom - FEditorRect.top);
    OnEditGetSize(width, height);
    // The host receives the address of this member, which stays valid after the call; the host
    // passes a pointer to an ERect pointer.
    FEditorRect = ERect{0, 0, height, width};
    *static_cast<ERect**>(ptr) = &FEditorRect;
    return 1;
  }
  case effEditOpen:
    if (!HasEditor())
      return 0;
    OpenEditor(ptr);
    return FEditor ? 1 : 0;
  case effEditClose:
    CloseEditor();
    return 1;
  case effEditIdle:
    if (FEditor) {
      // The flag is cleared before OnEditIdle runs, so a request made during that update causes
      // another update on the next idle.
      if (FEditorNeedsUpdate.exchange(false, std::memory_order_acq_rel))
        OnEditIdle();
      // FEditor is checked again after OnEditIdle has run the product's code.
      if (FEditor)
        FEditor->Idle();
    }
    return 0;
  case effGetChunk:
    return GetChunk(static_cast<void**>(ptr), index != 0);
  case effSetChunk:
    return SetChunk(ptr, value, index != 0);
  case effProcessEvents: {
    const auto* events = static_cast<const VstEvents*>(ptr);
    if (!events)
      return 0;
    VstEvent* const* slots = EventSlots(events);
    // Null slots and types other than MIDI (SysEx, for example) are skipped.
    for (int32_t i = 0; i < events->numEvents; ++i) {
      const VstEvent* e = slots[i];
      if (e && e->type == kVstMidiType)
        OnProcessMidi(*reinterpret_cast<const VstMidiEvent*>(e));
    }
    return 1;
  }
  case effGetPlugCategory:
    return PlugCategory;
  case effGetEffectName:
    CopyToHost(ptr, EffectName, kVstMaxEffectNameLen);
    return 1;
  case effGetVendorString:
    CopyToHost(ptr, VendorName, kVstMaxVendorStrLen);
    return 1;
  case effGetProductString:
    CopyToHost(ptr, ProductName, kVstMaxProductStrLen);
    return 1;
  case effGetVendorVersion:
    return VersionNumber;
  case effVendorSpecific:
    return OnVendorSpecific(index, value, ptr, opt);
  case effCanDo: {
    if (!ptr)
      return 0;
    // The host's query must be a terminated string; it counts only when it matches a CanDos entry
    // exactly.
    const std::string_view query(static_cast<const char*>(ptr));
    return std::find(CanDos.begin(), CanDos.end(), query) != CanDos.end() ? 1 : 0;
  }
  case effGetTailSize:
    return 0;
  case effGetParameterProperties:
    return 0; // the hosts' own defaults serve these plain linear parameters best
  case effGetVstVersion:
    return kVstVersion;
  default:
    return 0;
  }
}

} // namespace krelto
