// The parameters a VST3 host sees: the thirty of the table with their IDs, names, ranges and
// texts as the VST 2.x build has them, and the hidden MIDI parameters that IMidiMapping names.
#include "formats/vst3/Vst3Factory.h"
#include "formats/vst3/Vst3Parameters.h"
#include "formats/vst3/abi/Vst3Strings.h"
#include "vst3/Vst3Performance.h"

#include <gtest/gtest.h>

#include <set>

using namespace krelto;
using namespace krelto::vst3;
using namespace krelto::vst3test;

namespace {

class Vst3Parameters : public ::testing::Test {
 protected:
  Vst3Parameters() : Module(KreltoBundle()), Krelto(Module, kKreltoClassId.Data()) {}
  TVst3Module Module;
  TVst3Instance Krelto;
};

TEST_F(Vst3Parameters, TheTableFirstThenHiddenMidiParameters) {
  IEditController& c = *Krelto.Controller;
  ASSERT_EQ(c.getParameterCount(), 30 + 16 * 130);
  test::TPluginFixture vst2;
  for (int32_t index = 0; index < kParameterCount; ++index) {
    SCOPED_TRACE(index);
    ParameterInfo p{};
    ASSERT_EQ(c.getParameterInfo(index, p), kResultOk);
    EXPECT_EQ(p.id, static_cast<ParamID>(index));
    EXPECT_EQ(TextOf(p.title), vst2.Host.ParameterName(index));
    EXPECT_EQ(TextOf(p.shortTitle), ParameterShortLabel(index));
    EXPECT_EQ(TextOf(p.units), "");
    EXPECT_EQ(p.stepCount, 0);
    EXPECT_EQ(p.flags, ParameterInfo::kCanAutomate);
    EXPECT_EQ(p.defaultNormalizedValue, vst2.Host.GetParameter(index));
    EXPECT_EQ(c.getParamNormalized(p.id), p.defaultNormalizedValue);
  }
  // Every controller, channel pressure and pitch bend of the 16 channels names a parameter of
  // its own, and every hidden parameter is named by one of them.
  std::set<ParamID> hidden;
  for (int32 i = kParameterCount; i < c.getParameterCount(); ++i) {
    ParameterInfo p{};
    ASSERT_EQ(c.getParameterInfo(i, p), kResultOk);
    EXPECT_EQ(p.flags, ParameterInfo::kIsHidden) << TextOf(p.title);
    hidden.insert(p.id);
  }
  std::set<ParamID> mapped;
  for (int16 channel = 0; channel < 16; ++channel)
    for (int16 controller = 0; controller < kCountCtrlNumber; ++controller) {
      const auto id = Krelto.MidiParameter(channel, controller);
      ASSERT_TRUE(id) << channel << " " << controller;
      mapped.insert(*id);
    }
  EXPECT_EQ(mapped, hidden);
  EXPECT_EQ(hidden.size(), 16u * 130u);
  EXPECT_FALSE(Krelto.MidiParameter(16, 1));
  EXPECT_FALSE(Krelto.MidiParameter(0, kCtrlProgramChange));
  ParameterInfo past{};
  EXPECT_NE(c.getParameterInfo(c.getParameterCount(), past), kResultOk);
}

TEST_F(Vst3Parameters, ValuesAndTextsAreTheVst2Builds) {
  IEditController& c = *Krelto.Controller;
  test::TPluginFixture vst2;
  // Every kind, at two positions; values on and between the whole-number steps.
  const int32_t indexes[] = {0, 1, 2, 3, 4, 5, 27, 28};
  const double values[] = {0, 0.0004, 0.25, 1.0 / 3, 0.5, 0.5005, 0.7771, 0.9999, 1};
  for (const int32_t index : indexes)
    for (const double value : values) {
      SCOPED_TRACE(std::to_string(index) + " at " + std::to_string(value));
      vst2.Host.SetParameter(index, static_cast<float>(value));
      ASSERT_EQ(c.setParamNormalized(static_cast<ParamID>(index), value), kResultOk);
      EXPECT_EQ(c.getParamNormalized(static_cast<ParamID>(index)), vst2.Host.GetParameter(index));
      EXPECT_EQ(c.normalizedParamToPlain(static_cast<ParamID>(index), value),
                vst2.Core->ParameterValue(index));
      String128 text{};
      ASSERT_EQ(c.getParamStringByValue(static_cast<ParamID>(index), value, text), kResultOk);
      // The VST 2.x build's text before a Windows host's code page takes the minus sign from it:
      // VST3 texts are UTF-16 on every system.
      EXPECT_EQ(TextOf(text), vst2.Core->DisplayParameter(index));
#ifndef _WIN32
      EXPECT_EQ(TextOf(text), vst2.Host.ParameterDisplay(index));
#endif
      // A host that lets the user type the text back lands on a value showing the same text.
      ParamValue typed = -1;
      ASSERT_EQ(c.getParamValueByString(static_cast<ParamID>(index), text, typed), kResultOk);
      String128 again{};
      c.getParamStringByValue(static_cast<ParamID>(index), typed, again);
      EXPECT_EQ(TextOf(again), TextOf(text));
    }
  String128 text{};
  CopyText("soon", text);
  ParamValue typed = 0;
  EXPECT_EQ(c.getParamValueByString(0, text, typed), kResultFalse);
  EXPECT_EQ(c.getParamStringByValue(kParameterCount, 0.5, text), kInvalidArgument);
}

TEST_F(Vst3Parameters, HostAutomationInProcessIsNotSentBack) {
  Krelto.Activate();
  const ParamID note3End = ParameterIndex(2, pkEnd);
  Krelto.InputChanges.Add(note3End, 0, 0.1);
  Krelto.InputChanges.Add(note3End, 100, 0.35);
  ASSERT_EQ(Krelto.Process(256), kResultOk);
  // The block's last point holds, as a VST 2.x host sets a parameter between blocks.
  EXPECT_EQ(Krelto.Controller->getParamNormalized(note3End), 0.35f);
  EXPECT_TRUE(Krelto.OutputChanges.Queues.empty());
  EXPECT_TRUE(Krelto.Host.Edits.empty());
  EXPECT_EQ(Krelto.Host.DirtyCount, 0);
}

} // namespace
