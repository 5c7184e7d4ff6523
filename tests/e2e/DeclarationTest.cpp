// What a host reads from the plugin before it plays a note.
#include "host/TestHost.h"

#include <gtest/gtest.h>

using namespace krelto;
using namespace krelto::testhost;
using namespace krelto::vst;

// Set by the build: whether the library under test was built with its editor.
constexpr bool kLibraryHasEditor = KRELTO_LIBRARY_HAS_EDITOR;

TEST(Declaration, HostReadsTheWholeDeclaration) {
  TTestPlugin plugin;
  ASSERT_TRUE(plugin);
  const AEffect* e = plugin.Effect();
  EXPECT_EQ(e->magic, FourCC("VstP"));
  EXPECT_EQ(e->uniqueID, ('q' << 24) | ('v' << 16) | ('0' << 8) | '9');
  EXPECT_EQ(e->version, 1000);
  // Only the editor bit depends on the build; the other three bits must be set, and any extra bit
  // fails the equality.
  EXPECT_EQ(e->flags, (kLibraryHasEditor ? effFlagsHasEditor : 0) | effFlagsCanReplacing |
                          effFlagsProgramChunks | effFlagsIsSynth);
  EXPECT_EQ(e->numInputs, 0);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->numPrograms, 1);
  // 30 parameters are five note positions times six kinds each, the grid the next test walks
  // through.
  EXPECT_EQ(e->numParams, 30);
  EXPECT_FLOAT_EQ(e->ioRatio, 1.0f);
  EXPECT_NE(e->processReplacing, nullptr);

  EXPECT_EQ(plugin.GetString(effGetEffectName), "Krelto");
  EXPECT_EQ(plugin.GetString(effGetProductString), "Krelto");
  EXPECT_EQ(plugin.GetString(effGetVendorString), "Quorvel4");
  EXPECT_EQ(plugin.Dispatch(effGetVendorVersion), 1000);
  EXPECT_EQ(plugin.Dispatch(effGetPlugCategory), kPlugCategSynth);
  EXPECT_EQ(plugin.Dispatch(effGetVstVersion), 2400);
  EXPECT_EQ(plugin.GetString(effGetProgramName), "Default");
  EXPECT_EQ(plugin.GetString(effGetProgramNameIndexed, 0), "Default");
  EXPECT_EQ(plugin.Dispatch(effGetProgram), 0);
  EXPECT_EQ(plugin.Dispatch(effGetParameterProperties, 0), 0);
  for (const char* yes : {"sendVstEvents", "sendVstMidiEvent", "receiveVstMidiEvent", "2in2out"})
    EXPECT_TRUE(plugin.CanDo(yes)) << yes;
  // The empty string and the lower-case spelling must be refused, so matching is exact and
  // case-sensitive; "receiveVstEvents" is refused even though "receiveVstMidiEvent" is accepted.
  for (const char* no : {"receiveVstEvents", "offline", "", "sendvstevents"})
    EXPECT_FALSE(plugin.CanDo(no)) << no;
}

TEST(Declaration, ParametersInOrderWithDefaults) {
  TTestPlugin plugin;
  const char* kinds[] = {" Start",      " Start Random",   " End",
                         " End Random", " Velocity Scale", " Velocity Random"};
  for (int n = 1; n <= 5; ++n) {
    for (int k = 0; k < 6; ++k) {
      // The parameters run six per note, so for example Note2 End is 6 * (2 - 1) + 2 = 8.
      const int index = 6 * (n - 1) + k;
      EXPECT_EQ(plugin.ParameterName(index), "Note" + std::to_string(n) + kinds[k]);
      // Every value starts at 0: the velocity scale sits in the middle of -100..100.
      EXPECT_FLOAT_EQ(plugin.GetParameter(index), k == 4 ? 0.5f : 0.0f) << index;
      EXPECT_EQ(plugin.Dispatch(effCanBeAutomated, index), 1);
    }
  }
  // Index 30 is one past the last parameter and -1 is below the first; both get an empty name and
  // the value 0.
  EXPECT_EQ(plugin.ParameterName(30), "");
  EXPECT_FLOAT_EQ(plugin.GetParameter(30), 0.0f);
  EXPECT_FLOAT_EQ(plugin.GetParameter(-1), 0.0f);
}

// A library with its editor tells the size before any window exists; one built without it
// declares none and answers the editor's opcodes with 0, so no host waits for a window.
TEST(Declaration, EditorOpcodesMatchTheDeclaredEditor) {
  TTestPlugin plugin;
  ASSERT_TRUE(plugin);
  EXPECT_EQ((plugin.Effect()->flags & effFlagsHasEditor) != 0, kLibraryHasEditor);
  ERect* rect = nullptr;
  // Only a build with an editor returns 1 and writes a rectangle through the pointer; otherwise
  // rect stays null.
  EXPECT_EQ(plugin.Dispatch(effEditGetRect, 0, 0, &rect), kLibraryHasEditor ? 1 : 0);
  if (kLibraryHasEditor) {
    ASSERT_NE(rect, nullptr);
    // The size comes from the edge differences, so the rectangle's origin is free to be anything.
    EXPECT_EQ(rect->right - rect->left, 936);
    EXPECT_EQ(rect->bottom - rect->top, 508);
  } else {
    EXPECT_EQ(rect, nullptr);
    // Any parent will do: a library without an editor must refuse before it looks at it.
    int parent = 0;
    EXPECT_EQ(plugin.Dispatch(effEditOpen, 0, 0, &parent), 0);
    EXPECT_EQ(plugin.Dispatch(effEditIdle), 0);
    EXPECT_EQ(plugin.Dispatch(effEditClose), 1);
  }
  // With a null pointer the answer is 0 in both builds, so the plugin has to check the pointer
  // before writing to it.
  EXPECT_EQ(plugin.Dispatch(effEditGetRect, 0, 0, nullptr), 0);
}

TEST(Declaration, HostWithoutVersionGetsNoPlugin) {
  // The host's version is given as 0, and the entry must then return no effect.
  TTestPlugin plugin(TPluginLibrary::Default(), 0);
  EXPECT_FALSE(plugin);
}

TEST(Declaration, MainIsTheSameEntry) {
  auto& library = TPluginLibrary::Default();
  ASSERT_NE(library.MainEntry, nullptr);
  // This bare callback answers only audioMasterVersion, with 2400, and returns 0 for everything
  // else.
  AEffect* effect =
      library.MainEntry([](AEffect*, int32_t opcode, int32_t, VstIntPtr, void*,
                           float) -> VstIntPtr { return opcode == audioMasterVersion ? 2400 : 0; });
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->uniqueID, FourCC("qv09"));
  // No TTestPlugin owns this effect, so effClose is the only call that releases it.
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

TEST(Declaration, TwoInstancesDoNotShareState) {
  TTestPlugin a, b;
  a.SetParameter(2, 0.25f); // Note1 End
  EXPECT_FLOAT_EQ(a.GetParameter(2), 0.25f);
  EXPECT_FLOAT_EQ(b.GetParameter(2), 0.0f);
  // 0.25 is shown as 250 ms, because the normalized value is scaled over a 1000 ms range.
  EXPECT_EQ(a.ParameterDisplay(2), "250 ms");
  EXPECT_EQ(b.ParameterDisplay(2), "0 ms");

  // A chord played on one instance leaves the other silent.
  a.Block(512, {NoteOn(0, 60, 100)});
  b.Block(512);
  // The single key produces exactly one event on a, and b, which got no input, produces none.
  EXPECT_EQ(a.TakeOutput().size(), 1u);
  EXPECT_TRUE(b.TakeOutput().empty());
}

// These local structs mirror the layout the library returns, so their field order has to match,
// since the test reads the library's data through them.
TEST(Declaration, WinampHeaderCreatesAndFreesTheModule) {
  struct Module {
    char* description;
    void* hwnd;
    void* instance;
    void (*Config)(Module*);
    int (*Init)(Module*);
    int (*ModifySamples)(Module*, short*, int, int, int, int);
    void (*Quit)(Module*);
    void* userData;
  };
  struct Header {
    int version;
    char* description;
    Module* (*getModule)(int);
  };
  auto& library = TPluginLibrary::Default();
  ASSERT_NE(library.WinampEntry, nullptr);
  auto* header = static_cast<Header*>(library.WinampEntry());
  EXPECT_EQ(header->version, 0x20);
  EXPECT_STREQ(header->description, "Krelto");
  // Only module 0 exists, and any other index gets null.
  EXPECT_EQ(header->getModule(1), nullptr);
  Module* m = header->getModule(0);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->Init(m), 0);
  EXPECT_NE(m->userData, nullptr);
  short samples[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Four frames of 16-bit stereo give a return of 4, and the last sample staying 8 shows the
  // samples pass through unchanged.
  EXPECT_EQ(m->ModifySamples(m, samples, 4, 16, 2, 44100), 4);
  EXPECT_EQ(samples[7], 8);
  m->Quit(m);
  EXPECT_EQ(m->userData, nullptr);
}
