// Our host on a bundle another vendor wrote (Debian's zam-plugins, made with a different
// declaration of the interfaces): if it reads that factory, its classes, buses and parameters
// and processes a block, it speaks the interfaces as others do, not only as we do.
#include "formats/vst3/abi/Vst3Strings.h"
#include "vst3/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace krelto::vst3;
using namespace krelto::vst3test;

namespace {

// The bundle's fixed install path; the tests are skipped rather than failed where it is absent.
const std::filesystem::path kZamComp = "/usr/lib/vst3/ZamComp.vst3";

class Vst3OtherVendor : public ::testing::Test {
 protected:
  // Checks for the module inside the bundle, not the bundle folder, before loading it, so each
  // test either starts with a loaded Module or is skipped.
  void SetUp() override {
    if (!std::filesystem::exists(ModuleInBundle(kZamComp)))
      GTEST_SKIP() << "zam-plugins is not installed (scripts/install-deps.sh --test)";
    Module = std::make_unique<TVst3Module>(kZamComp);
  }
  std::unique_ptr<TVst3Module> Module;
};

TEST_F(Vst3OtherVendor, FactoryAndClassesReadAsWritten) {
  PFactoryInfo factory{};
  ASSERT_EQ(Module->Factory().getFactoryInfo(&factory), kResultOk);
  EXPECT_EQ(TextOf(factory.vendor), "Damien Zammit");
  // At least one class is required; only class 0 is read below.
  ASSERT_GE(Module->Factory().countClasses(), 1);
  PClassInfo info{};
  ASSERT_EQ(Module->Factory().getClassInfo(0, &info), kResultOk);
  EXPECT_EQ(TextOf(info.category), "Audio Module Class");
  EXPECT_EQ(TextOf(info.name), "ZamComp");
  ASSERT_NE(Module->Factory2(), nullptr);
  PClassInfo2 info2{};
  ASSERT_EQ(Module->Factory2()->getClassInfo2(0, &info2), kResultOk);
  // Both infos must give the same class ID. Building std::string with an explicit length compares
  // all 16 bytes, zero bytes included.
  EXPECT_EQ(std::string(info2.cid, 16), std::string(info.cid, 16));
  // rfind at position 0 returns 0 only when the subcategories text starts with Fx.
  EXPECT_EQ(TextOf(info2.subCategories).rfind("Fx", 0), 0u) << TextOf(info2.subCategories);
  EXPECT_EQ(TextOf(info2.version), "4.1.0");
  // Factory3 is optional, so the Unicode info is checked only when the module offers it.
  if (IPluginFactory3* f3 = Module->Factory3()) {
    PClassInfoW wide{};
    ASSERT_EQ(f3->getClassInfoUnicode(0, &wide), kResultOk);
    EXPECT_EQ(TextOf(wide.name), "ZamComp");
    EXPECT_EQ(TextOf(wide.vendor), "Damien Zammit");
  }
}

TEST_F(Vst3OtherVendor, BusesParametersAndABlockOfAudio) {
  PClassInfo info{};
  ASSERT_EQ(Module->Factory().getClassInfo(0, &info), kResultOk);
  // Unlike our bundle, component and controller are separate objects here, and the controller
  // comes from the factory.
  TVst3Instance zam(*Module, info.cid);
  ASSERT_NE(zam.Processor, nullptr);
  ASSERT_NE(zam.Controller, nullptr) << "its controller class should come from the factory";
  EXPECT_FALSE(zam.SingleObject);
  EXPECT_EQ(zam.Component->getBusCount(kEvent, kInput), 0);
  ASSERT_EQ(zam.Component->getBusCount(kAudio, kInput), 2); // the signal and a side chain
  ASSERT_EQ(zam.Component->getBusCount(kAudio, kOutput), 1);
  BusInfo main{}, side{};
  ASSERT_EQ(zam.Component->getBusInfo(kAudio, kInput, 0, main), kResultOk);
  ASSERT_EQ(zam.Component->getBusInfo(kAudio, kInput, 1, side), kResultOk);
  EXPECT_EQ(main.busType, kMain);
  EXPECT_EQ(side.busType, kAux);
  // The main input is mono.
  EXPECT_EQ(main.channelCount, 1);
  EXPECT_FALSE(TextOf(main.name).empty());

  const int32 count = zam.Controller->getParameterCount();
  ASSERT_GT(count, 5);
  std::vector<std::string> titles;
  // Every parameter must give non-empty text for its own default value, looked up by the
  // parameter's ID rather than its index.
  for (int32 i = 0; i < count; ++i) {
    ParameterInfo p{};
    ASSERT_EQ(zam.Controller->getParameterInfo(i, p), kResultOk);
    titles.push_back(TextOf(p.title));
    String128 text{};
    EXPECT_EQ(zam.Controller->getParamStringByValue(p.id, p.defaultNormalizedValue, text),
              kResultOk);
    EXPECT_FALSE(TextOf(text).empty()) << titles.back();
  }
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Threshold"), titles.end());

  // Activated at 48000 Hz with blocks of at most 256 samples. A full block and then a short
  // 17-sample block must both process.
  zam.Activate(48000, 256);
  EXPECT_EQ(zam.Process(256), kResultOk);
  EXPECT_EQ(zam.Process(17), kResultOk);
  // The component state it writes must load back into the same instance.
  const std::vector<uint8_t> state = zam.ComponentState();
  EXPECT_EQ(zam.LoadComponentState(state), kResultOk);
}

} // namespace
