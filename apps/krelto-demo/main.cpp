// Writes the bundled demo into a folder: the phrase as a MIDI file and the preset it is played
// through, saved by the plugin's own preset writer. Usage: krelto-demo FOLDER
#include "DemoPhrase.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

using namespace krelto;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: krelto-demo FOLDER\n");
    return 1;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    smf::SaveMidiFile((folder / "demo-phrase.mid").string(), demo::DemoPhrase());
    const std::vector<uint8_t> preset = demo::DemoPresetBytes();
    const std::filesystem::path presetPath =
        folder / (std::string(demo::kDemoPresetName) + ".quorvel4p");
    std::ofstream out(presetPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(preset.data()),
              static_cast<std::streamsize>(preset.size()));
    if (!out.flush())
      throw std::runtime_error(presetPath.string() + ": cannot write the file");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krelto-demo: %s\n", e.what());
    return 1;
  }
}
