// Writes the bundled demo into a folder: the phrase as a MIDI file and the preset it is played
// through.
#include "demophrase/DemoPhrase.h"
#include "tools/ToolCommandLine.h"
#include "tools/ToolFiles.h"
#include "tools/ToolMidiFiles.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

using namespace krelto;

namespace {

// The files this text names are the ones WriteDemo writes: demo-phrase.mid, and the preset under
// kDemoPresetFileName.
constexpr const char* kUsage = R"(Usage: krelto-demo FOLDER

Writes the bundled demo into FOLDER (made if missing): demo-phrase.mid, a four-bar phrase that
walks the white keys, and Demo.quorvel4p, the preset that gives each white key its triad of
C major. Play them with: krelto-render --preset FOLDER/Demo.quorvel4p FOLDER/demo-phrase.mid

Options:
  -h, --help      show this text
  --version       show the version

Exit codes: 0 done, 1 wrong command line, 5 folder or file not written, 6 any other failure.
)";

// Makes the folder, then writes the phrase and the preset. A folder that already exists is not an
// error, and every failure to make or write becomes the output exit code with the system's reason.
int WriteDemo(const std::string& folderName) {
  const std::filesystem::path folder = folderName;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec)
    throw tools::TToolError(tools::kExitOutput,
                            folderName + ": cannot make the folder: " + ec.message());
  // The preset bytes are built into the program, so only the write can fail.
  const std::vector<uint8_t> preset = demo::DemoPresetBytes();
  const std::string presetPath = (folder / demo::kDemoPresetFileName).string();
  // The file helpers' errors name the file and the system's reason.
  try {
    // The MIDI file is written first, so when it cannot be written the preset is not attempted.
    smf::SaveMidiFile((folder / "demo-phrase.mid").string(), demo::DemoPhrase());
    tools::WriteFileReplacing(presetPath, preset);
  } catch (const smf::TMidiFileError& e) {
    throw tools::TToolError(tools::kExitOutput, e.what());
  } catch (const tools::TFileError& e) {
    throw tools::TToolError(tools::kExitOutput, e.what());
  }
  return tools::kExitOk;
}

} // namespace

int main(int argc, char** argv) {
  const tools::TUtf8Arguments args(argc, argv);
  return tools::RunTool("krelto-demo", [&] {
    const tools::TPlainCommandLine line =
        tools::ParsePlainCommandLine(args.Count(), args.Values(), 1, 1);
    // Help and version are answered before anything is made, so neither request writes files.
    if (line.ShowHelp || line.ShowVersion) {
      std::fputs(line.ShowHelp ? kUsage : tools::VersionText("krelto-demo").c_str(), stdout);
      return tools::kExitOk;
    }
    // front() is the single FOLDER argument the usage text requires.
    return WriteDemo(line.Arguments.front());
  });
}
