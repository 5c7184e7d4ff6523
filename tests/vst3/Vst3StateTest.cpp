// The state a VST3 host saves is the VST 2.x program chunk, byte for byte, both ways; bytes that
// are not a state are refused and change nothing. Changes made inside the core reach the host
// the way it expects them from where they happen.
#include "formats/vst3/Vst3Factory.h"
#include "formats/vst3/Vst3Parameters.h"
#include "formats/vst3/Vst3Plugin.h"
#include "vst3/Vst3Performance.h"

#include <gtest/gtest.h>

using namespace krelto;
using namespace krelto::vst3;
using namespace krelto::vst3test;

namespace {

using TEdit = THostContext::TEdit;

TEST(Vst3State, TheVst2ChunkGoesInAndComesOutTheSame) {
  const std::vector<uint8_t> chunk = test::SetupChunk();
  TVst3Module module(KreltoBundle());
  TVst3Instance krelto(module, kKreltoClassId.Data());
  const std::vector<uint8_t> fresh = krelto.ComponentState();
  ASSERT_NE(fresh, chunk);
  ASSERT_EQ(krelto.LoadComponentState(chunk), kResultOk);
  EXPECT_EQ(krelto.ComponentState(), chunk);
  EXPECT_EQ(krelto.Controller->getParamNormalized(ParameterIndex(1, pkStart)),
            PlainToNormalized(ParameterIndex(1, pkStart), 20));
  // The host asked for the load: it hears that values changed, not that its project did.
  EXPECT_EQ(krelto.Host.Restarts, std::vector<int32>{kParamValuesChanged});
  EXPECT_TRUE(krelto.Host.Edits.empty());
  EXPECT_EQ(krelto.Host.DirtyCount, 0);

  // The controller keeps no state of its own: a host saving both saves the setup once.
  TMemoryStream controllerState;
  EXPECT_EQ(krelto.Controller->getState(&controllerState), kResultOk);
  EXPECT_TRUE(controllerState.Bytes.empty());

  // And the VST 2.x build takes the VST3 build's state back.
  test::TPluginFixture vst2;
  EXPECT_EQ(vst2.Host.SetChunk(krelto.ComponentState()), 1);
  EXPECT_EQ(vst2.Host.GetChunk(), chunk);
}

TEST(Vst3State, BytesThatAreNoStateAreRefusedAndTheSetupKept) {
  const std::vector<uint8_t> chunk = test::SetupChunk();
  TVst3Module module(KreltoBundle());
  TVst3Instance krelto(module, kKreltoClassId.Data());
  ASSERT_EQ(krelto.LoadComponentState(chunk), kResultOk);
  krelto.Host.Restarts.clear();
  std::vector<uint8_t> truncated(chunk.begin(), chunk.begin() + chunk.size() / 2);
  std::vector<uint8_t> corrupt = chunk;
  for (size_t i = 0; i < 16; ++i)
    corrupt[i] ^= 0x5A;
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
  } cases[] = {{"empty", {}},
               {"text", {'h', 'e', 'l', 'l', 'o'}},
               {"truncated", truncated},
               {"corrupt header", corrupt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(krelto.LoadComponentState(c.Bytes), kResultFalse);
    EXPECT_EQ(krelto.ComponentState(), chunk);
  }
  EXPECT_TRUE(krelto.Host.Restarts.empty());
  EXPECT_TRUE(krelto.Host.Edits.empty());
}

// In process, to reach the core as the editor does.
class Vst3CoreNotices : public ::testing::Test {
 protected:
  Vst3CoreNotices() : Plugin(new TVst3Plugin()) {
    IEditController* controller = Plugin;
    controller->setComponentHandler(static_cast<IComponentHandler*>(&Host));
  }
  ~Vst3CoreNotices() override {
    static_cast<IEditController*>(Plugin)->setComponentHandler(nullptr);
    static_cast<IComponent*>(Plugin)->release();
  }
  THostContext Host;
  TVst3Plugin* Plugin;
};

TEST_F(Vst3CoreNotices, AnEditorChangeIsAnEditAndMarksTheProject) {
  const int32_t index = ParameterIndex(0, pkEnd);
  Plugin->Core().SetParameterAutomated(index, 500);
  const auto id = static_cast<ParamID>(index);
  const ParamValue half = PlainToNormalized(index, 500);
  EXPECT_EQ(Host.Edits, (std::vector<TEdit>{{'b', id, 0}, {'p', id, half}, {'e', id, 0}}));
  EXPECT_EQ(Host.DirtyCount, 1);

  // Inside a gesture the editor began, only the value goes.
  Host.Edits.clear();
  Plugin->Core().BeginEdit(index);
  Plugin->Core().SetParameterAutomated(index, 250);
  Plugin->Core().SetParameterAutomated(index, 1000);
  Plugin->Core().EndEdit(index);
  EXPECT_EQ(
      Host.Edits,
      (std::vector<TEdit>{
          {'b', id, 0}, {'p', id, PlainToNormalized(index, 250)}, {'p', id, 1.0}, {'e', id, 0}}));
  // A change no parameter shows (a chord) still marks the project.
  Host.DirtyCount = 0;
  Plugin->Core().NotifyHostOfChange();
  EXPECT_EQ(Host.DirtyCount, 1);
}

TEST_F(Vst3CoreNotices, AMappedControllerIsAnOutputChangeOfItsBlock) {
  Plugin->Core().EditSetup().MidiCCList().SetMapping(ParameterName(1, pkStart), test::kMappedCC);
  ProcessSetup setup{kRealtime, kSample32, 512, 44100};
  IAudioProcessor* processor = Plugin;
  processor->setupProcessing(setup);
  static_cast<IComponent*>(Plugin)->setActive(1);
  TParameterChanges in, out;
  in.Add(MidiParameterId(0, test::kMappedCC), 10, 127 / 127.0);
  TEventList events, outEvents;
  ProcessData data{};
  data.numSamples = 512;
  data.inputParameterChanges = &in;
  data.outputParameterChanges = &out;
  data.inputEvents = &events;
  data.outputEvents = &outEvents;
  ASSERT_EQ(processor->process(data), kResultOk);
  const int32_t index = ParameterIndex(1, pkStart);
  ASSERT_EQ(out.Queues.size(), 1u);
  EXPECT_EQ(out.Queues[0]->Id, static_cast<ParamID>(index));
  ASSERT_EQ(out.Queues[0]->Points.size(), 1u);
  EXPECT_EQ(out.Queues[0]->Points[0].Value, 1.0);
  EXPECT_EQ(Plugin->Core().ParameterValue(index), 1000);
  // The controller's own value goes out too, as the VST 2.x build passes it through.
  ASSERT_EQ(outEvents.Events.size(), 1u);
  EXPECT_EQ(outEvents.Events[0].type, Event::kLegacyMIDICCOutEvent);
  EXPECT_EQ(outEvents.Events[0].sampleOffset, 10);
  // Nothing is called from the audio thread; the project is marked at the host's next call.
  EXPECT_TRUE(Host.Edits.empty());
  EXPECT_EQ(Host.DirtyCount, 0);
  static_cast<IEditController*>(Plugin)->setParamNormalized(index, 1.0);
  EXPECT_EQ(Host.DirtyCount, 1);
}

} // namespace
