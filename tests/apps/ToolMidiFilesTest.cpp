/*
 * Checks that loading and saving a MIDI file fail with a TMidiFileError whose message is the path,
 * a colon and the reason: for a missing file, a folder or device read as one, a save into an
 * absent folder, and a save onto a folder.
 */
#include "tools/ToolMidiFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace krelto::smf;

TEST(ToolMidiFilesTest, FileErrorsNameTheFileAndTheReason) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("krelto-midifile-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string missing = (dir / "missing.mid").string();
  // Its parent folder is never created, so the save fails with the system's own reason.
  const std::string unwritable = (dir / "no-such-folder" / "x.mid").string();
  const struct {
    std::function<void()> Action;
    std::string Message;
  } cases[] = {
      {[&] { LoadMidiFile(missing); },
       missing + ": cannot open the file: No such file or directory"},
      {[&] { LoadMidiFile(dir.string()); }, dir.string() + ": is a folder, not a MIDI file"},
      {[&] { LoadMidiFile("/dev/null"); }, "/dev/null: is a device, not a MIDI file"},
      {[&] {
         SaveMidiFile(unwritable, TMidiFile{1, {}, {{}}});
       },
       unwritable + ": cannot write the file: No such file or directory"},
      {[&] {
         SaveMidiFile(dir.string(), TMidiFile{1, {}, {{}}});
       },
       dir.string() + ": is a folder, not a file"},
  };
  for (const auto& c : cases) {
    try {
      c.Action();
      // Reached only when the action returned without throwing.
      ADD_FAILURE() << c.Message << ": no error";
    } catch (const TMidiFileError& e) {
      EXPECT_EQ(e.what(), c.Message);
    }
  }
  std::filesystem::remove_all(dir);
}
