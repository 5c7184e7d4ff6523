// The LV2 state: the setup saved by one instance, written out as a host writes a session and
// read back, loads whole into another and plays the same; bytes that are no setup are refused
// with a reason through log:log and the old setup still playing; a state without our chunk
// starts the instance over.
#include "formats/lv2/Lv2Urids.h"
#include "lv2/Lv2Performance.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include <random>

using namespace krelto;
using namespace krelto::lv2;
using namespace krelto::lv2test;
using krelto::test::FirstDifference;
using krelto::test::TFixedSeed;
using krelto::test::TTimedOutput;

namespace {

constexpr int32_t kBlock = 512;
// Index 0 serves both as the control port index and as the position in the list ParametersOf
// returns.
constexpr int32_t kNote1Start = 0;

// lilv's get-value callback for saving: it looks the symbol up among the parameter ports and
// returns that port's control slot as a float atom, or nullptr for a symbol no parameter has.
const void* PortValue(const char* symbol, void* userData, uint32_t* size, uint32_t* type) {
  auto& lv2 = *static_cast<TLv2Instance*>(userData);
  for (int32_t index = 0; index < kParameterCount; ++index)
    if (ParameterSymbol(index) == symbol) {
      *size = sizeof(float);
      *type = TLv2World::Default().Map(LV2_ATOM__Float);
      return &lv2.Control(index);
    }
  return nullptr;
}

// lilv's set-value callback for restoring: it writes the float into the control slot of the
// parameter with that symbol and ignores other symbols. A failed ASSERT here leaves only this
// callback, not the test.
void SetPortValue(const char* symbol, void* userData, const void* value, uint32_t size,
                  uint32_t type) {
  auto& lv2 = *static_cast<TLv2Instance*>(userData);
  ASSERT_EQ(type, TLv2World::Default().Map(LV2_ATOM__Float));
  ASSERT_EQ(size, sizeof(float));
  for (int32_t index = 0; index < kParameterCount; ++index)
    if (ParameterSymbol(index) == symbol)
      lv2.Control(index) = *static_cast<const float*>(value);
}

// The session text a host writes for `lv2`: ports and the chunk, through lilv.
std::string SessionText(TLv2Instance& lv2) {
  TLv2World& w = TLv2World::Default();
  LilvState* state = lilv_state_new_from_instance(
      w.Plugin, lv2.Handle, &w.MapFeature, nullptr, nullptr, nullptr, nullptr, PortValue, &lv2,
      LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
  EXPECT_NE(state, nullptr);
  // lilv may return null text; the session is then empty, and the test's search for the chunk
  // property fails.
  char* text = lilv_state_to_string(w.World, &w.MapFeature, &w.UnmapFeature, state,
                                    "urn:krelto-test:session", nullptr);
  std::string session = text ? text : "";
  lilv_free(text);
  lilv_state_free(state);
  return session;
}

void RestoreSession(TLv2Instance& lv2, const std::string& session) {
  TLv2World& w = TLv2World::Default();
  // Parses the text back into a state, and lilv_state_restore both sets the ports through
  // SetPortValue and hands the chunk to the plugin.
  LilvState* state = lilv_state_new_from_string(w.World, &w.MapFeature, session.c_str());
  ASSERT_NE(state, nullptr) << session;
  lilv_state_restore(state, lv2.Handle, SetPortValue, &lv2, 0, nullptr);
  lilv_state_free(state);
}

std::vector<TTimedOutput> Play(TLv2Instance& lv2) {
  return RenderLv2(lv2, Performance(), kBlock, TNumberType::Long);
}

TEST(Lv2State, SavedByOneInstanceLoadsWholeIntoAnotherAndPlaysTheSame) {
  const TFixedSeed seed(kSeed);
  TLv2Instance source;
  ASSERT_EQ(source.RestoreChunk(SetupChunk()), LV2_STATE_SUCCESS);
  // The first run takes the ports as they are, so the 250 written next is seen as an edit and ends
  // up in the saved chunk.
  source.Run(kBlock);
  source.Control(kNote1Start) = 250; // a host edit on top of the setup
  source.Run(kBlock);
  const std::vector<uint8_t> saved = source.SaveChunk();
  EXPECT_EQ(ParametersOf(saved)[kNote1Start], 250);
  const std::string session = SessionText(source);
  ASSERT_NE(session.find(ChunkPropertyUri()), std::string::npos) << session;

  TLv2Instance restored, direct;
  RestoreSession(restored, session);
  EXPECT_EQ(restored.Control(kNote1Start), 250) << "the ports come back with the session";
  EXPECT_EQ(restored.SaveChunk(), saved);
  // The same chunk given straight to another instance sets what the session's instance must play
  // like.
  ASSERT_EQ(direct.RestoreChunk(saved), LV2_STATE_SUCCESS);
  const std::vector<TTimedOutput> played = Play(restored);
  EXPECT_FALSE(played.empty());
  EXPECT_EQ(FirstDifference(played, Play(direct)), "");
}

TEST(Lv2State, BytesThatAreNoSetupAreRefusedWithTheOldSetupPlaying) {
  const std::vector<uint8_t> setup = SetupChunk();
  std::vector<std::pair<std::string, std::vector<uint8_t>>> garbage = {{"empty", {}}};
  // Cut prefixes of the setup, from a single byte up to all but its last byte.
  for (const size_t length :
       {size_t{1}, size_t{8}, size_t{9}, size_t{40}, setup.size() / 2, setup.size() - 1})
    garbage.push_back({"cut to " + std::to_string(length),
                       {setup.begin(), setup.begin() + static_cast<std::ptrdiff_t>(length)}});
  // Seeded so that the noise is the same bytes on every run.
  std::mt19937 random(kSeed);
  for (const size_t size : {3, 16, 100, 700, 5000}) {
    std::vector<uint8_t> noise(size);
    for (uint8_t& byte : noise)
      byte = static_cast<uint8_t>(random());
    garbage.push_back({std::to_string(size) + " random bytes", noise});
  }
  // The frame is ours but what it holds is not.
  std::vector<uint8_t> scrambled = setup;
  // The first 16 bytes stay as saved; from there every third byte is flipped with 0x5A.
  for (size_t i = 16; i < scrambled.size(); i += 3)
    scrambled[i] ^= 0x5A;
  garbage.push_back({"scrambled", scrambled});

  // Played by a separate instance under the same seed, so equal output below shows the refused
  // states changed nothing.
  std::vector<TTimedOutput> clean;
  {
    const TFixedSeed seed(kSeed);
    TLv2Instance lv2;
    ASSERT_EQ(lv2.RestoreChunk(setup), LV2_STATE_SUCCESS);
    clean = Play(lv2);
  }
  const TFixedSeed seed(kSeed);
  TLv2Instance lv2;
  ASSERT_EQ(lv2.RestoreChunk(setup), LV2_STATE_SUCCESS);
  testing::internal::CaptureStderr(); // the core says more on standard error
  for (const auto& [what, bytes] : garbage) {
    SCOPED_TRACE(what);
    // Each refusal must log exactly one line naming what was not loaded and leave the saved setup
    // byte for byte as it was.
    EXPECT_NE(lv2.RestoreChunk(bytes), LV2_STATE_SUCCESS);
    const std::vector<std::string> log = lv2.TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("not loaded"), std::string::npos) << log[0];
    EXPECT_EQ(lv2.SaveChunk(), setup);
  }
  const char text[] = "not a chunk";
  // A value typed as a string, not a chunk, is refused for its type; sizeof counts the ending
  // null.
  EXPECT_EQ(lv2.RestoreValue(text, sizeof text, TLv2World::Default().Map(LV2_ATOM__String)),
            LV2_STATE_ERR_BAD_TYPE);
  EXPECT_EQ(lv2.TakeLog().size(), 1u);
  // Ends the capture; what the core wrote to standard error is dropped.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(lv2.SaveChunk(), setup);
  EXPECT_EQ(lv2.StateChangedCount, 0) << "a refused state changes nothing";
  EXPECT_EQ(FirstDifference(Play(lv2), clean), "");
}

TEST(Lv2State, AStateWithoutOurChunkStartsOverAsANewInstance) {
  TLv2Instance fresh, used;
  ASSERT_EQ(used.RestoreChunk(SetupChunk()), LV2_STATE_SUCCESS);
  ASSERT_NE(used.SaveChunk(), fresh.SaveChunk());
  // Retrieve finds no chunk in this state, yet the restore succeeds and leaves the same setup a
  // new instance has.
  EXPECT_EQ(used.RestoreNothing(), LV2_STATE_SUCCESS);
  EXPECT_EQ(used.SaveChunk(), fresh.SaveChunk());
}

} // namespace
