// Writes the bundle's description at build time: manifest.ttl, krelto.ttl and presets.ttl, from
// the parameter table (through Lv2Ports.h), the URIs of Lv2Urids.h, the product version and the
// state a new core saves, so no port list or chunk is ever written by hand.
//
//   krelto-lv2-ttl OUTPUT_FOLDER BINARY_FILE_NAME
//
// The build runs it with KRELTO_DATA_ROOT on an empty folder of its own: the factory preset
// must not pick up the init preset of whoever builds.
#include "KreltoVersion.h"
#include "core/KreltoCore.h"
#include "formats/lv2/Lv2Ports.h"
#include "formats/lv2/Lv2Urids.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace krelto;
using namespace krelto::lv2;

namespace {

// A core needs a host; the generator only asks it for its state.
const char kPrefixes[] = R"(@prefix atom: <http://lv2plug.in/ns/ext/atom#> .
@prefix doap: <http://usefulinc.com/ns/doap#> .
@prefix foaf: <http://xmlns.com/foaf/0.1/> .
@prefix log: <http://lv2plug.in/ns/ext/log#> .
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix midi: <http://lv2plug.in/ns/ext/midi#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
@prefix time: <http://lv2plug.in/ns/ext/time#> .
@prefix units: <http://lv2plug.in/ns/extensions/units#> .
@prefix urid: <http://lv2plug.in/ns/ext/urid#> .
@prefix work: <http://lv2plug.in/ns/ext/worker#> .
@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .

)";

// Room the host should give the atom ports: a burst of chords fits the output in one block.
constexpr int kInputBufferSize = 16384;
constexpr int kOutputBufferSize = 32768;
constexpr int kNotifyBufferSize = 16384;

std::string Iri(const std::string& uri) {
  return "<" + uri + ">";
}

// A turtle decimal: always with a fraction, so it reads as xsd:decimal rather than an integer.
std::string Decimal(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  std::string s(text, result.ptr);
  if (s.find_first_of(".e") == std::string::npos)
    s += ".0";
  return s;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t j = 0; j < 3; ++j)
      group = (group << 8) | (j < n ? bytes[i + j] : 0);
    for (size_t j = 0; j < 4; ++j)
      out += j <= n ? kDigits[(group >> (18 - 6 * j)) & 0x3F] : '=';
  }
  return out;
}

std::string UnitOf(int32_t index) {
  switch (ParameterUnit(index)) {
  case TPortUnit::Milliseconds:
    return " ;\n    units:unit units:ms";
  case TPortUnit::Percent:
    return " ;\n    units:unit units:pc";
  case TPortUnit::None:
    break;
  }
  return "";
}

std::string Manifest(const std::string& binary) {
  std::ostringstream t;
  t << kPrefixes;
  t << Iri(kPluginUri) << "\n  a lv2:Plugin ;\n  lv2:binary <" << binary
    << "> ;\n  rdfs:seeAlso <krelto.ttl> .\n\n";
  t << Iri(InitPresetUri()) << "\n  a pset:Preset ;\n  lv2:appliesTo " << Iri(kPluginUri)
    << " ;\n  rdfs:seeAlso <presets.ttl> .\n";
  return t.str();
}

std::string PluginDescription() {
  std::ostringstream t;
  t << kPrefixes;
  // A MIDI plugin, not an instrument: hosts then file it with the MIDI effects.
  t << Iri(kPluginUri) << "\n  a lv2:Plugin , lv2:MIDIPlugin ;\n"
    << "  doap:name \"Krelto\" ;\n"
    << "  lv2:project [\n    a doap:Project ;\n    doap:name \"Krelto\" ;\n"
    << "    doap:maintainer [ a foaf:Organization ; foaf:name \"Quorvel4\" ]\n  ] ;\n"
    << "  rdfs:comment \"A MIDI chord trigger: each note of the trigger range plays its chord, "
       "note by note, with per-position delays and velocity shaping.\" ;\n"
    << "  lv2:minorVersion " << version::kLv2MinorVersion << " ;\n"
    << "  lv2:microVersion " << version::kLv2MicroVersion << " ;\n"
    << "  lv2:requiredFeature urid:map , work:schedule ;\n"
    << "  lv2:optionalFeature lv2:hardRTCapable , log:log ;\n"
    << "  lv2:extensionData state:interface ;\n";
  t << "  lv2:port [\n"
    << "    a lv2:InputPort , atom:AtomPort ;\n"
    << "    atom:bufferType atom:Sequence ;\n"
    << "    atom:supports midi:MidiEvent , time:Position ;\n"
    << "    lv2:designation lv2:control ;\n"
    << "    rsz:minimumSize " << kInputBufferSize << " ;\n"
    << "    lv2:index " << kPortEventsIn << " ;\n"
    << "    lv2:symbol \"events_in\" ;\n"
    << "    lv2:name \"MIDI In\"\n"
    << "  ] , [\n"
    << "    a lv2:OutputPort , atom:AtomPort ;\n"
    << "    atom:bufferType atom:Sequence ;\n"
    << "    atom:supports midi:MidiEvent ;\n"
    << "    rsz:minimumSize " << kOutputBufferSize << " ;\n"
    << "    lv2:index " << kPortMidiOut << " ;\n"
    << "    lv2:symbol \"midi_out\" ;\n"
    << "    lv2:name \"MIDI Out\"\n"
    << "  ] , [\n"
    << "    a lv2:OutputPort , atom:AtomPort ;\n"
    << "    atom:bufferType atom:Sequence ;\n"
    << "    rsz:minimumSize " << kNotifyBufferSize << " ;\n"
    << "    lv2:index " << kPortNotify << " ;\n"
    << "    lv2:symbol \"notify\" ;\n"
    << "    lv2:name \"Notify\"\n"
    << "  ]";
  for (int32_t index = 0; index < kParameterCount; ++index) {
    const TParameterKindInfo& kind = ParameterKindInfo(index);
    // The core keeps whole numbers of each (it rounds what it is given).
    t << " , [\n"
      << "    a lv2:InputPort , lv2:ControlPort ;\n"
      << "    lv2:index " << ParameterPort(index) << " ;\n"
      << "    lv2:symbol \"" << ParameterSymbol(index) << "\" ;\n"
      << "    lv2:name \"" << ParameterName(index) << "\" ;\n"
      << "    lv2:default " << Decimal(kind.DefaultValue) << " ;\n"
      << "    lv2:minimum " << Decimal(kind.Min) << " ;\n"
      << "    lv2:maximum " << Decimal(kind.Max) << " ;\n"
      << "    lv2:portProperty lv2:integer" << UnitOf(index) << "\n"
      << "  ]";
  }
  t << " .\n\n";
  t << Iri(ChunkPropertyUri()) << "\n  a rdf:Property ;\n  rdfs:label \"Krelto setup\" ;\n"
    << "  rdfs:comment \"The whole setup, as the VST 2.x build's program chunk holds it.\" ;\n"
    << "  rdfs:range atom:Chunk .\n";
  return t.str();
}

std::string Presets(TKreltoCore& core) {
  std::vector<uint8_t> state;
  core.SaveState(state);
  std::ostringstream t;
  t << kPrefixes;
  t << Iri(InitPresetUri()) << "\n  a pset:Preset ;\n  lv2:appliesTo " << Iri(kPluginUri)
    << " ;\n  rdfs:label \"Init\" ;\n  lv2:port";
  for (int32_t index = 0; index < kParameterCount; ++index)
    t << (index ? " ," : "") << " [\n    lv2:symbol \"" << ParameterSymbol(index)
      << "\" ;\n    pset:value " << Decimal(core.ParameterValue(index)) << "\n  ]";
  t << " ;\n  state:state [\n    " << Iri(ChunkPropertyUri()) << " \"" << Base64(state)
    << "\"^^xsd:base64Binary\n  ] .\n";
  return t.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush())
    throw std::runtime_error("cannot write " + path);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER BINARY_FILE_NAME\n", argv[0]);
    return 2;
  }
  try {
    const std::string folder = argv[1];
    TSilentCoreHost host;
    TKreltoCore core(host);
    WriteFile(folder + "/manifest.ttl", Manifest(argv[2]));
    WriteFile(folder + "/krelto.ttl", PluginDescription());
    WriteFile(folder + "/presets.ttl", Presets(core));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krelto-lv2-ttl: %s\n", e.what());
    return 1;
  }
}
