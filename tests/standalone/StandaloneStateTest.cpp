// What the standalone app keeps between runs: the file's form and where it lives, the rule for
// remembered connections, and the app saving on change (debounced) and on exit, and restoring.
#include "formats/standalone/StandaloneState.h"
#include "Units/QvlFiles.h"
#include "core/KreltoCore.h"
#include "core/QvlChunk.h"
#include "formats/standalone/ConnectionMemory.h"
#include "formats/standalone/StandaloneApp.h"
#include "support/CoreFixture.h"
#include "support/FakeMidiBackend.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace krelto;
using namespace krelto::standalone;
using namespace krelto::test;
namespace fs = std::filesystem;

namespace {

using TClock = TStandaloneApp::TClock;
using std::chrono::milliseconds;

// Reads the whole file as bytes; a path that cannot be opened gives an empty string, because the
// stream then yields no characters.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The setup bytes are written as two lowercase hex digits each, on the last line, after one line
// per connection; everything after "input " or "output " up to the line end is the port name.
TEST(StandaloneStateFile, RoundTripKeepsNamesWhole) {
  TStandaloneState state;
  state.Setup = {0x6d, 0x6d, 0x73, 0x74, 0x00, 0xff, 0x10};
  // a2jmidid's names hold ':' and brackets, ALSA's blanks; a line break cannot be written.
  state.Connections = {{TPortDirection::Input, "a2j:Keystation [20] (capture): Keystation MIDI 1"},
                       {TPortDirection::Output, "FLUID Synth (1234):midi_00"},
                       {TPortDirection::Output, "bad\nname"}};
  // The name holding a line break is left out of the formatted text entirely rather than cut or
  // escaped.
  const std::string text = FormatState(state);
  EXPECT_EQ(text, "krelto-standalone-state 1\n"
                  "input a2j:Keystation [20] (capture): Keystation MIDI 1\n"
                  "output FLUID Synth (1234):midi_00\n"
                  "setup 6d6d737400ff10\n");
  // The connection FormatState dropped is removed here too, so the parsed state can equal the
  // rest.
  state.Connections.pop_back();
  EXPECT_EQ(ParseState(text), state);
  // Lines of kinds a later version may add are passed over; CR LF line ends are read.
  EXPECT_EQ(ParseState("krelto-standalone-state 1\r\nwindow 10 20\r\ninput x:y\r\n").Connections,
            (std::vector<TRememberedConnection>{{TPortDirection::Input, "x:y"}}));
}

// Each of these throws TStateFileError: empty text, a wrong first line, a setup with an odd count
// of digits, and one with a non-hex digit.
TEST(StandaloneStateFile, WhatIsNoStateIsRefused) {
  for (const char* text : {"", "something else\n", "krelto-standalone-state 1\nsetup 6d6\n",
                           "krelto-standalone-state 1\nsetup 6d6x\n"})
    EXPECT_THROW(ParseState(text), TStateFileError) << text;
}

class StandaloneStateFolder : public TTempFolderTest {};

// Each client name gets its own file; ':' and '/' in the name each become '_', while blanks stay,
// so "Live: 2/B" gives "Live_ 2_B.state".
TEST_F(StandaloneStateFolder, OneFilePerClientInTheConfigFolder) {
  {
    const TEnvironment config("XDG_CONFIG_HOME", Root);
    EXPECT_EQ(StateFileName("Krelto"), Root + "/Quorvel4/Krelto/standalone/Krelto.state");
    EXPECT_EQ(StateFileName("Live: 2/B"), Root + "/Quorvel4/Krelto/standalone/Live_ 2_B.state");
  }
  {
    // A relative XDG_CONFIG_HOME is not one, as the XDG rules say.
    const TEnvironment config("XDG_CONFIG_HOME", "relative");
    // HOME is restored before the check runs, so a failing EXPECT cannot leave it changed; a HOME
    // that was unset comes back as an empty value, not unset.
    const std::optional<std::string> home = EnvironmentText("HOME");
    SetEnvironmentText("HOME", Root + "/home");
    const std::string file = StateFileName("Krelto");
    SetEnvironmentText("HOME", home.value_or(""));
    EXPECT_EQ(file, Root + "/home/.config/Quorvel4/Krelto/standalone/Krelto.state");
  }
}

// Loading a file that does not exist is no error and gives an empty state; saving makes the
// missing folders a and b.
TEST_F(StandaloneStateFolder, SavedWholeIntoAFolderMadeForIt) {
  const std::string file = Path("a/b/Krelto.state");
  EXPECT_EQ(LoadStateFile(file), TStandaloneState{}) << "no file yet: nothing saved";
  TStandaloneState state;
  state.Setup = {1, 2, 3};
  SaveStateFile(file, state);
  EXPECT_EQ(LoadStateFile(file), state);
  state.Connections = {{TPortDirection::Input, "k:out"}};
  SaveStateFile(file, state);
  EXPECT_EQ(LoadStateFile(file), state);
  // Nothing but the file is left in its folder (the temporary one was renamed over it).
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("a/b")), fs::directory_iterator()), 1);

  // Text that is not state, and a folder where the file should be, are both refused with
  // TStateFileError.
  std::ofstream(Path("broken.state")) << "not a state";
  EXPECT_THROW(LoadStateFile(Path("broken.state")), TStateFileError);
  fs::create_directory(Path("folder.state"));
  EXPECT_THROW(LoadStateFile(Path("folder.state")), TStateFileError);
}

// The remembering rule against a fake system.
TEST(ConnectionMemory, RemembersWhatIsConnectedAndKeepsWhatWentWithItsProgram) {
  // The backend reads and changes the fake system's ports and connections, which the test then
  // inspects and alters directly.
  TFakeSystem system;
  TFakeMidiBackend backend(system);
  system.Ports = {"keys:out", "synth:in", "other:in"};
  TConnectionMemory memory;
  // Three remembered connections are seeded, one of them to a port the system does not have yet.
  memory.Restore({{TPortDirection::Input, "keys:out"},
                  {TPortDirection::Output, "synth:in"},
                  {TPortDirection::Output, "later:in"}});

  // Connects each remembered entry whose port exists; an absent port is neither connected nor
  // forgotten.
  memory.MakeRemembered(backend);
  EXPECT_TRUE(system.IsConnected(TPortDirection::Input, "keys:out"));
  EXPECT_TRUE(system.IsConnected(TPortDirection::Output, "synth:in"));
  // Update returns true only when the remembered list changed; nothing did here.
  EXPECT_FALSE(memory.Update(backend)) << "later:in is not there yet and stays remembered";

  system.AddPort("later:in"); // its program started
  memory.MakeRemembered(backend);
  EXPECT_TRUE(system.IsConnected(TPortDirection::Output, "later:in"));

  // After this, Update keeps synth:in although its port is gone, adds other:in made by someone
  // else, and drops keys:out, whose port still exists but is no longer connected; the list comes
  // back ordered by direction, then name.
  system.RemovePort("synth:in"); // its program quit: remembered for its return
  system.SetConnected(TPortDirection::Output, "other:in", true); // a patchbay connected us
  system.SetConnected(TPortDirection::Input, "keys:out", false); // and disconnected the keys
  EXPECT_TRUE(memory.Update(backend));
  EXPECT_EQ(memory.Remembered(),
            (std::vector<TRememberedConnection>{{TPortDirection::Output, "later:in"},
                                                {TPortDirection::Output, "other:in"},
                                                {TPortDirection::Output, "synth:in"}}));
  system.AddPort("synth:in");
  memory.MakeRemembered(backend);
  EXPECT_TRUE(system.IsConnected(TPortDirection::Output, "synth:in"));
  EXPECT_FALSE(system.IsConnected(TPortDirection::Input, "keys:out"));
}

// An app on a fake system, in a config and a data folder of its own.
class StandaloneApp : public TTempFolderTest {
 protected:
  // The config and data folders lie inside this test's temporary folder, so each test starts with
  // no state file of its own.
  void SetUp() override {
    TTempFolderTest::SetUp();
    FConfig = std::make_unique<TEnvironment>("XDG_CONFIG_HOME", Path("config"));
    FData = std::make_unique<TEnvironment>("KRELTO_DATA_ROOT", Path("data"));
    System.Ports = {"keys:out", "synth:in"};
  }
  // The environment overrides are released before the base class tears down its folder.
  void TearDown() override {
    FConfig.reset();
    FData.reset();
    TTempFolderTest::TearDown();
  }
  // Start gives the app a fake backend over this fixture's System, so the app sees exactly the
  // ports the test set up.
  std::unique_ptr<TStandaloneApp> Make(TStandaloneSettings settings = {}) {
    auto app = std::make_unique<TStandaloneApp>(std::move(settings));
    app->Start(std::make_unique<TFakeMidiBackend>(System));
    return app;
  }
  // Sets trigger 0's root and empties its chord notes; Root reads the value back through the same
  // setup edit.
  static void SetRoot(TStandaloneApp& app, int32_t root) {
    auto edit = app.Core().EditSetup();
    edit.Setup().Triggers[0].RootNote = root;
    edit.Setup().Triggers[0].ChordNotes.Clear();
  }
  static int32_t Root(TStandaloneApp& app) {
    return app.Core().EditSetup().Setup().Triggers[0].RootNote;
  }

  TFakeSystem System;
  std::unique_ptr<TEnvironment> FConfig;
  std::unique_ptr<TEnvironment> FData;
};

TEST_F(StandaloneApp, ChangesAreSavedOnceQuietAndRestoredNextTime) {
  auto app = Make();
  const std::string file = app->StateFile();
  EXPECT_EQ(file, Path("config") + "/Quorvel4/Krelto/standalone/Krelto.state");
  // Idle takes the time as an argument, so the debounce is driven by these chosen instants and the
  // test never sleeps.
  const TClock::time_point t0 = TClock::now();
  app->Idle(t0);
  EXPECT_FALSE(fs::exists(file)) << "nothing changed, nothing saved";

  SetRoot(*app, 5);
  app->Core().NotifyHostOfChange(); // what an edit in the editor sends
  // The change is seen at 10 ms; at 400 ms (390 ms quiet) there is still no file, but by 520 ms
  // (510 ms quiet) it is written.
  app->Idle(t0 + milliseconds(10));
  app->Idle(t0 + milliseconds(400));
  EXPECT_FALSE(fs::exists(file)) << "saved only once changes have been quiet for a while";
  app->Idle(t0 + milliseconds(520));
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(LoadStateFile(file).Setup.empty());

  // A change of connections made by another program is saved too.
  System.SetConnected(TPortDirection::Output, "synth:in", true);
  // The connection made outside the app is seen at 600 ms and written by 1500 ms, through the same
  // debounce.
  app->Idle(t0 + milliseconds(600));
  app->Idle(t0 + milliseconds(900));
  app->Idle(t0 + milliseconds(1500));
  EXPECT_EQ(LoadStateFile(file).Connections,
            (std::vector<TRememberedConnection>{{TPortDirection::Output, "synth:in"}}));

  // The next run on the same name starts from it and makes the connection again.
  SetRoot(*app, 7);
  // SetRoot here sends no change notice, so only Shutdown's own save can put root 7 in the file;
  // true means it saved.
  EXPECT_TRUE(app->Shutdown()) << "the exit saves what the debounce had not yet";
  app.reset();
  // With the fake system's connections cleared, the connection found below must have been made by
  // the new app from its state.
  System.Connected.clear();
  auto next = Make();
  EXPECT_EQ(Root(*next), 7);
  EXPECT_TRUE(System.IsConnected(TPortDirection::Output, "synth:in"));
}

// A change every 100 ms never leaves a quiet gap long enough for the debounce, so a file must
// still appear within 6 s.
TEST_F(StandaloneApp, ChangesThatNeverStopAreStillSaved) {
  auto app = Make();
  const TClock::time_point t0 = TClock::now();
  bool saved = false;
  for (int ms = 0; ms <= 6000 && !saved; ms += 100) {
    // The root steps through 0 to 11, so each step really changes the setup.
    SetRoot(*app, ms / 100 % 12);
    app->Core().NotifyHostOfChange();
    app->Idle(t0 + milliseconds(ms));
    saved = fs::exists(app->StateFile());
  }
  EXPECT_TRUE(saved);
}

TEST_F(StandaloneApp, EachNameKeepsItsOwnState) {
  TStandaloneSettings second;
  second.ClientName = "Krelto 2";
  {
    // Two apps with different client names run side by side; each new app of a name later restores
    // that name's root.
    auto one = Make();
    auto two = Make(second);
    SetRoot(*one, 3);
    SetRoot(*two, 9);
    EXPECT_TRUE(one->Shutdown());
    EXPECT_TRUE(two->Shutdown());
    EXPECT_NE(one->StateFile(), two->StateFile());
  }
  EXPECT_EQ(Root(*Make()), 3);
  EXPECT_EQ(Root(*Make(second)), 9);
}

TEST_F(StandaloneApp, APresetFileIsTheStart) {
  const std::string preset = Path("Bright.quorvel4p");
  {
    // A separate core writes a preset whose trigger 0 root is 11, distinct from the 2 saved in the
    // app's state below.
    TRecordingHost host;
    TKreltoCore core(host);
    {
      auto edit = core.EditSetup();
      edit.Setup().Triggers[0].RootNote = 11;
    }
    TQvlChunk chunk;
    ASSERT_TRUE(core.SavePreset(chunk, nullptr));
    chunk.SaveToFile(Utf8ToPath(preset));
  }
  {
    auto app = Make();
    SetRoot(*app, 2);
    EXPECT_TRUE(app->Shutdown());
  }
  TStandaloneSettings settings;
  settings.PresetFile = preset;
  EXPECT_EQ(Root(*Make(settings)), 11) << "the preset wins over the saved setup";

  settings.PresetFile = Path("missing.quorvel4p");
  // A missing preset throws from the constructor, before Start, carrying kExitPreset and naming
  // the file in its message.
  try {
    TStandaloneApp app(settings);
    ADD_FAILURE() << "a missing preset started the app";
  } catch (const TStandaloneError& e) {
    EXPECT_EQ(e.ExitCode(), kExitPreset);
    EXPECT_NE(std::string(e.what()).find("missing.quorvel4p"), std::string::npos) << e.what();
  }
}

TEST_F(StandaloneApp, ABrokenStateFileStartsFromTheInitPresetAndIsReplaced) {
  const std::string file = StateFileName("Krelto");
  // The folder is made by hand because no app has saved into it yet.
  ASSERT_TRUE(ForceDirectories(PathToUtf8(Utf8ToPath(file).parent_path())));
  // The header and hex parse, so the file is read as state, but the core cannot load those two
  // bytes; the app falls back to the default setup's root.
  std::ofstream(file) << "krelto-standalone-state 1\nsetup 0102\n"; // a setup no core reads
  auto app = Make();
  EXPECT_EQ(Root(*app), TKreltoSetup().Triggers[0].RootNote);
  EXPECT_TRUE(app->Shutdown());
  EXPECT_NE(Slurp(file).find("setup 6d6d7374"), std::string::npos) << "a whole chunk, framed";
}

TEST_F(StandaloneApp, ConnectAndDisconnectAreRemembered) {
  auto app = Make();
  EXPECT_EQ(app->AvailablePorts(TPortDirection::Output),
            (std::vector<std::string>{"keys:out", "synth:in"}));
  // Connecting to a port the system lacks returns false.
  EXPECT_FALSE(app->Connect(TPortDirection::Output, "absent:in"));
  EXPECT_TRUE(app->Connect(TPortDirection::Output, "synth:in"));
  EXPECT_TRUE(app->Connect(TPortDirection::Input, "keys:out"));
  EXPECT_EQ(app->Connections(TPortDirection::Output), std::vector<std::string>{"synth:in"});
  // A disconnect made through the app removes that connection from what it remembers.
  EXPECT_TRUE(app->Disconnect(TPortDirection::Input, "keys:out"));
  EXPECT_EQ(app->RememberedConnections(),
            (std::vector<TRememberedConnection>{{TPortDirection::Output, "synth:in"}}));
  EXPECT_TRUE(app->Shutdown());
  // After Shutdown the file holds exactly the connections the app remembers.
  EXPECT_EQ(LoadStateFile(app->StateFile()).Connections, app->RememberedConnections());
}

} // namespace
