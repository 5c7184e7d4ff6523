// What an LV2 host reads from the bundle before it runs anything: a MIDI plugin (not an
// instrument) with its frozen ports, by symbol, carrying the parameter table's names, ranges,
// defaults and units; only the features every common host has required; the factory preset.
#include "formats/lv2/Lv2Urids.h"
#include "lv2/Lv2TestHost.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>
#include <lv2/time/time.h>
#include <lv2/units/units.h>

#include <set>

using namespace krelto;
using namespace krelto::lv2;
using namespace krelto::lv2test;

namespace {

// Spelled out, not derived from the table: a renamed parameter must not silently rename a port
// that hosts keep in their sessions.
const char* const kKindSymbols[] = {"start",      "start_random",   "end",
                                    "end_random", "velocity_scale", "velocity_random"};

// Frees the node it is given, so pass only nodes the caller owns. A null node reads as empty text.
std::string NodeText(LilvNode* node) {
  std::string text = node ? lilv_node_as_string(node) : "";
  lilv_node_free(node);
  return text;
}

TEST(Lv2Description, IsAMidiPluginWithThirtyThreePortsAndOnlyCommonRequiredFeatures) {
  TLv2World& w = TLv2World::Default();
  ASSERT_NE(w.Plugin, nullptr) << kPluginUri << " not found on " << KRELTO_LV2_PATH;
  EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(lilv_plugin_get_class(w.Plugin))),
               LV2_CORE_PREFIX "MIDIPlugin");
  // The three atom ports checked below plus one control port for each parameter.
  EXPECT_EQ(lilv_plugin_get_num_ports(w.Plugin), 33u);
  EXPECT_EQ(NodeText(lilv_plugin_get_name(w.Plugin)), "Krelto");

  LilvNodes* required = lilv_plugin_get_required_features(w.Plugin);
  std::set<std::string> features;
  LILV_FOREACH(nodes, i, required)
  features.insert(lilv_node_as_uri(lilv_nodes_get(required, i)));
  lilv_nodes_free(required);
  // Compared as a set, so any added requirement fails the test, as does a dropped one.
  EXPECT_EQ(features, (std::set<std::string>{LV2_URID__map, LV2_WORKER__schedule}));
}

// Symbols and indices are spelled out here, so that moving or renaming an atom port fails the
// test.
TEST(Lv2Description, AtomPortsComeFirstWithTheirFrozenSymbols) {
  TLv2World& w = TLv2World::Default();
  ASSERT_NE(w.Plugin, nullptr);
  struct TCase {
    const char* Symbol;
    uint32_t Index;
    const char* Direction;
  };
  for (const TCase& c :
       {TCase{"events_in", 0, LV2_CORE__InputPort}, TCase{"midi_out", 1, LV2_CORE__OutputPort},
        TCase{"notify", 2, LV2_CORE__OutputPort}}) {
    SCOPED_TRACE(c.Symbol);
    LilvNode* symbol = lilv_new_string(w.World, c.Symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(w.Plugin, symbol);
    lilv_node_free(symbol);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(lilv_port_get_index(w.Plugin, port), c.Index);
    EXPECT_TRUE(lilv_port_is_a(w.Plugin, port, w.Uri(LV2_ATOM__AtomPort)));
    EXPECT_TRUE(lilv_port_is_a(w.Plugin, port, w.Uri(c.Direction)));
    // The notify port is exempt; it is the only one of the three not required to carry MIDI
    // events.
    EXPECT_TRUE(lilv_port_supports_event(w.Plugin, port, w.Uri(LV2_MIDI__MidiEvent)) ||
                c.Index == kPortNotify);
  }
  const LilvPort* in = lilv_plugin_get_port_by_index(w.Plugin, kPortEventsIn);
  // The input also accepts time positions and is designated lv2:control, which marks it as the
  // port hosts send control events to.
  EXPECT_TRUE(lilv_port_supports_event(w.Plugin, in, w.Uri(LV2_TIME__Position)));
  EXPECT_EQ(NodeText(lilv_port_get(w.Plugin, in, w.Uri(LV2_CORE__designation))), LV2_CORE__control);
}

TEST(Lv2Description, ParameterPortsFollowTheParameterTable) {
  TLv2World& w = TLv2World::Default();
  ASSERT_NE(w.Plugin, nullptr);
  for (int32_t index = 0; index < kParameterCount; ++index) {
    // For example, position 0 with kind 1 gives "note1_start_random".
    const std::string symbol = "note" + std::to_string(ParameterPosition(index) + 1) + "_" +
                               kKindSymbols[ParameterKindOf(index)];
    SCOPED_TRACE(symbol);
    EXPECT_EQ(ParameterSymbol(index), symbol);
    LilvNode* symbolNode = lilv_new_string(w.World, symbol.c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol(w.Plugin, symbolNode);
    lilv_node_free(symbolNode);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(lilv_port_get_index(w.Plugin, port), ParameterPort(index));
    EXPECT_TRUE(lilv_port_is_a(w.Plugin, port, w.Uri(LV2_CORE__ControlPort)));
    EXPECT_TRUE(lilv_port_is_a(w.Plugin, port, w.Uri(LV2_CORE__InputPort)));
    EXPECT_EQ(NodeText(lilv_port_get_name(w.Plugin, port)), ParameterName(index));

    LilvNode* def = nullptr;
    LilvNode* min = nullptr;
    LilvNode* max = nullptr;
    // Fills three nodes owned by the caller; they are freed after the checks.
    lilv_port_get_range(w.Plugin, port, &def, &min, &max);
    const TParameterKindInfo& kind = ParameterKindInfo(index);
    ASSERT_TRUE(def && min && max);
    EXPECT_EQ(lilv_node_as_float(def), kind.DefaultValue);
    EXPECT_EQ(lilv_node_as_float(min), kind.Min);
    EXPECT_EQ(lilv_node_as_float(max), kind.Max);
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);

    const std::string unit = NodeText(lilv_port_get(w.Plugin, port, w.Uri(LV2_UNITS__unit)));
    const std::string suffix = kind.UnitSuffix;
    // " ms" maps to milliseconds and "%" to percent; any other suffix must leave the port with no
    // unit at all.
    EXPECT_EQ(unit, suffix == " ms" ? LV2_UNITS__ms : suffix == "%" ? LV2_UNITS__pc : "");
  }
}

TEST(Lv2Description, FactoryPresetInitHoldsTheStateOfANewInstance) {
  TLv2World& w = TLv2World::Default();
  ASSERT_NE(w.Plugin, nullptr);
  LilvNodes* presets = lilv_plugin_get_related(w.Plugin, w.Uri(LV2_PRESETS__Preset));
  ASSERT_EQ(lilv_nodes_size(presets), 1u);
  EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get_first(presets)), InitPresetUri().c_str());
  lilv_nodes_free(presets);

  // As hosts do: the preset's own file is read only when it is asked for.
  ASSERT_GE(lilv_world_load_resource(w.World, w.Uri(InitPresetUri())), 0);
  LilvState* init = lilv_state_new_from_world(w.World, &w.MapFeature, w.Uri(InitPresetUri()));
  ASSERT_NE(init, nullptr);
  EXPECT_STREQ(lilv_state_get_label(init), "Init");
  // The chunk is the preset's only property.
  EXPECT_EQ(lilv_state_get_num_properties(init), 1u) << "the chunk";
  TLv2Instance fresh;
  TLv2Instance moved;
  moved.Control(0) = 250;
  moved.Run(64);
  moved.Control(0) = 300; // an edit: the core takes it
  moved.Run(64);
  // Editing control 0 must change the saved chunk; otherwise the restore below could not be shown
  // to undo anything.
  ASSERT_NE(moved.SaveChunk(), fresh.SaveChunk());
  lilv_state_restore(init, moved.Handle, nullptr, nullptr, 0, nullptr);
  // Restoring Init must bring the edited instance back to exactly a fresh instance's chunk.
  EXPECT_EQ(moved.SaveChunk(), fresh.SaveChunk());
  lilv_state_free(init);
}

TEST(Lv2Description, RefusesAHostWithoutARequiredFeature) {
  TLv2World& w = TLv2World::Default();
  ASSERT_NE(w.Plugin, nullptr);
  LV2_Feature map{LV2_URID__map, &w.MapFeature};
  const LV2_Feature* onlyMap[] = {&map, nullptr};
  testing::internal::CaptureStderr();
  // The host offers urid:map but not the worker. Stderr is captured so the test can check that the
  // report names the missing feature.
  LilvInstance* instance = lilv_plugin_instantiate(w.Plugin, 44100, onlyMap);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(instance, nullptr);
  EXPECT_NE(said.find(LV2_WORKER__schedule), std::string::npos) << said;
  // Frees the instance only if the expectation failed, so a failing run does not leak it.
  if (instance)
    lilv_instance_free(instance);
}

} // namespace
