#pragma once
// One plugin instance as a host drives it: made through a library's entry point, answered when
// it calls back, fed MIDI and audio blocks, its chunks taken and given. Records what the plugin
// sends back (MIDI output per block, automation notices).
//
// Thread rules: an instance may be driven from several threads (tests stress it so); the
// recorded output is guarded by a mutex, the transport fields are set between blocks.
#include "vst/VSTAbi.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace krelto::host {

struct TMidiMessage {
  uint8_t Status = 0;
  uint8_t Data1 = 0;
  uint8_t Data2 = 0;
  int32_t Delta = 0;
};

struct TOutputEvent {
  double BlockStart = 0; // the host's sample position of the block that carried the event
  int32_t Delta = 0;
  uint8_t Status = 0;
  uint8_t Data1 = 0;
  uint8_t Data2 = 0;
  int32_t ByteSize = 0;
  double Time() const { return BlockStart + Delta; }
};

// What a host that records automation sees of a parameter, in order: the edits a plugin begins
// and ends (audioMasterBeginEdit/EndEdit) and the automation notices between them.
struct TParameterEvent {
  enum class TKind { Begin, Automate, End };
  TKind Kind;
  int32_t Index;
  float Value = 0; // of an automation notice
};

struct TAutomation {
  int32_t Index;
  float Value;
};

class THostedPlugin {
 public:
  using TEntry = vst::AEffect* (*)(vst::AudioMasterCallback);
  // A library's entry point, or an in-process one; the host version is what
  // audioMasterVersion answers.
  explicit THostedPlugin(TEntry entry, vst::VstIntPtr hostVersion = vst::kVstVersion);
  ~THostedPlugin();
  THostedPlugin(const THostedPlugin&) = delete;
  THostedPlugin& operator=(const THostedPlugin&) = delete;

  vst::AEffect* Effect() const { return FEffect; }
  explicit operator bool() const { return FEffect != nullptr; }

  vst::VstIntPtr Dispatch(int32_t opcode, int32_t index = 0, vst::VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0);
  std::string GetString(int32_t opcode, int32_t index = 0);
  bool CanDo(const char* text);
  void SetParameter(int32_t index, float value);
  float GetParameter(int32_t index);
  std::string ParameterName(int32_t index) { return GetString(vst::effGetParamName, index); }
  std::string ParameterDisplay(int32_t index) { return GetString(vst::effGetParamDisplay, index); }
  // Also the rate the host reports in its time info.
  void SetSampleRate(float rate) {
    HostSampleRate = rate;
    Dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
  }
  std::vector<uint8_t> GetChunk(bool isPreset = true);
  // The plugin's answer: 1 when it loaded the state, 0 when it did not.
  vst::VstIntPtr SetChunk(const std::vector<uint8_t>& data, bool isPreset = true);

  // Sends MIDI for the next block, then processes it. While playing, the transport position
  // advances by the block size after each block. Throws when the plugin, which makes no sound,
  // left anything in its audio outputs.
  void SendMidi(const std::vector<TMidiMessage>& messages);
  void Process(int32_t frames);
  void Block(int32_t frames, const std::vector<TMidiMessage>& messages = {}) {
    SendMidi(messages);
    Process(frames);
  }

  // Transport as the host reports it.
  bool Playing = true;
  double SamplePos = 0;
  bool ProvideTimeInfo = true;
  double HostSampleRate = 44100;
  // Musical position at the next block's start, reported only when Tempo is above 0: tempo in
  // quarters per minute, position and bar start in quarters; the signature only when its
  // numerator is above 0. Unlike SamplePos they do not advance by themselves.
  struct TMusicalTime {
    double Tempo = 0;
    double PpqPos = 0;
    double BarStartPos = 0;
    int32_t TimeSigNumerator = 0;
    int32_t TimeSigDenominator = 0;
  };
  TMusicalTime Musical;

  std::vector<TOutputEvent> TakeOutput();
  std::vector<TAutomation> TakeAutomation();
  std::vector<TParameterEvent> TakeParameterEvents();
  std::vector<TOutputEvent> Output() const;

 private:
  static vst::VstIntPtr Callback(vst::AEffect* effect, int32_t opcode, int32_t index,
                                 vst::VstIntPtr value, void* ptr, float opt);
  vst::VstIntPtr HandleCallback(int32_t opcode, int32_t index, vst::VstIntPtr value, void* ptr,
                                float opt);

  vst::AEffect* FEffect = nullptr;
  vst::VstIntPtr FHostVersion;
  vst::VstTimeInfo FTimeInfo{};
  double FCurrentBlockStart = 0;
  mutable std::mutex FLock;
  std::vector<TOutputEvent> FOutput;
  std::vector<TAutomation> FAutomation;
  std::vector<TParameterEvent> FParameterEvents;
  std::vector<float> FLeft, FRight;
};

} // namespace krelto::host
