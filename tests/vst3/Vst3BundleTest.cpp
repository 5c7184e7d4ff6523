// Our bundle through our host: the factory and its one class, the object that is component and
// controller at once, and the buses of a MIDI effect.
#include "KreltoVersion.h"
#include "formats/vst3/Vst3Factory.h"
#include "formats/vst3/abi/Vst3Strings.h"
#include "vst3/Vst3Performance.h"

#include <gtest/gtest.h>

using namespace krelto;
using namespace krelto::vst3;
using namespace krelto::vst3test;

namespace {

// The single class must read the same through every factory interface a host may use.
TEST(Vst3Bundle, FactoryDescribesOneClassAlike) {
  TVst3Module module(KreltoBundle());
  PFactoryInfo factory{};
  ASSERT_EQ(module.Factory().getFactoryInfo(&factory), kResultOk);
  EXPECT_EQ(TextOf(factory.vendor), "Quorvel4");
  EXPECT_EQ(factory.flags, PFactoryInfo::kUnicode);
  ASSERT_EQ(module.Factory().countClasses(), 1);
  // Index 1 is past the one class and must fail, even with a null info pointer.
  EXPECT_NE(module.Factory().getClassInfo(1, nullptr), kResultOk);

  PClassInfo info{};
  ASSERT_EQ(module.Factory().getClassInfo(0, &info), kResultOk);
  EXPECT_TRUE(SameIid(info.cid, kKreltoClassId));
  EXPECT_EQ(info.cardinality, kManyInstances);
  EXPECT_EQ(TextOf(info.category), "Audio Module Class");
  EXPECT_EQ(TextOf(info.name), "Krelto");

  // Factory2 and Factory3 are fetched separately and both must exist. The wide strings of the
  // Unicode info must read the same as the 8-bit strings of PClassInfo2.
  ASSERT_NE(module.Factory2(), nullptr);
  ASSERT_NE(module.Factory3(), nullptr);
  PClassInfo2 info2{};
  ASSERT_EQ(module.Factory2()->getClassInfo2(0, &info2), kResultOk);
  PClassInfoW wide{};
  ASSERT_EQ(module.Factory3()->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_TRUE(SameIid(info2.cid, kKreltoClassId));
  EXPECT_TRUE(SameIid(wide.cid, kKreltoClassId));
  EXPECT_EQ(TextOf(wide.name), TextOf(info2.name));
  EXPECT_EQ(TextOf(wide.vendor), TextOf(info2.vendor));
  EXPECT_EQ(TextOf(wide.version), TextOf(info2.version));
  EXPECT_EQ(TextOf(wide.sdkVersion), TextOf(info2.sdkVersion));
  // The class version must equal version::kText, so the factory and the build report one version.
  EXPECT_EQ(TextOf(info2.version), version::kText);
  EXPECT_EQ(TextOf(info2.subCategories), "Instrument");
  EXPECT_EQ(TextOf(wide.subCategories), "Instrument");
  EXPECT_EQ(info2.classFlags, 0u);

  // An interface ID passed as the class ID names no class, so the factory answers kNoInterface and
  // leaves the out pointer null.
  void* object = nullptr;
  EXPECT_EQ(
      module.Factory().createInstance(IComponent::iid.Data(), IComponent::iid.Data(), &object),
      kNoInterface)
      << "an unknown class ID";
  EXPECT_EQ(object, nullptr);
}

TEST(Vst3Bundle, OneObjectIsComponentAndControllerWithMidiBusesOnly) {
  TVst3Module module(KreltoBundle());
  TVst3Instance krelto(module, kKreltoClassId.Data());
  // The controller is the component itself, so getControllerClassId has no separate class to name
  // and returns kResultFalse.
  EXPECT_TRUE(krelto.SingleObject);
  ASSERT_NE(krelto.Processor, nullptr);
  ASSERT_NE(krelto.Controller, nullptr);
  TUID controllerId{};
  EXPECT_EQ(krelto.Component->getControllerClassId(controllerId), kResultFalse);
  EXPECT_EQ(krelto.Controller->createView("editor"), nullptr) << "no editor in this format yet";
  void* none = nullptr;
  // The component does not hand out IBStream, and the failed query leaves the pointer null.
  EXPECT_EQ(krelto.Component->queryInterface(IBStream::iid.Data(), &none), kNoInterface);
  EXPECT_EQ(none, nullptr);

  // There are no audio buses in either direction, and exactly one event bus each way.
  EXPECT_EQ(krelto.Component->getBusCount(kAudio, kInput), 0);
  EXPECT_EQ(krelto.Component->getBusCount(kAudio, kOutput), 0);
  ASSERT_EQ(krelto.Component->getBusCount(kEvent, kInput), 1);
  ASSERT_EQ(krelto.Component->getBusCount(kEvent, kOutput), 1);
  for (const auto& [dir, name] : {std::pair{kInput, "MIDI In"}, {kOutput, "MIDI Out"}}) {
    BusInfo bus{};
    ASSERT_EQ(krelto.Component->getBusInfo(kEvent, dir, 0, bus), kResultOk);
    EXPECT_EQ(bus.mediaType, kEvent);
    EXPECT_EQ(bus.direction, dir);
    // The bus has sixteen channels, one per MIDI channel. Bus index 1 and any audio bus must be
    // refused.
    EXPECT_EQ(bus.channelCount, 16);
    EXPECT_EQ(bus.busType, kMain);
    EXPECT_EQ(bus.flags, BusInfo::kDefaultActive);
    EXPECT_EQ(TextOf(bus.name), name);
    EXPECT_NE(krelto.Component->getBusInfo(kEvent, dir, 1, bus), kResultOk);
    EXPECT_NE(krelto.Component->getBusInfo(kAudio, dir, 0, bus), kResultOk);
  }
  // With no audio buses, only the empty arrangement is accepted. One arrangement per side, held in
  // the variable named stereo, is refused with kResultFalse.
  EXPECT_EQ(krelto.Processor->setBusArrangements(nullptr, 0, nullptr, 0), kResultTrue);
  SpeakerArrangement stereo = 3;
  EXPECT_EQ(krelto.Processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultFalse);
  // The instance is activated first, then one 512-sample block runs with event buses only.
  krelto.Activate();
  EXPECT_EQ(krelto.Process(512), kResultOk);
}

} // namespace
