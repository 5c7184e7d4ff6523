#pragma once
// The module's factory: what GetPluginFactory returns. It describes one class, Krelto's
// component (which is its own edit controller, Vst3Plugin.h), and makes its instances.
//
// Thread rules: hosts call the factory from their main thread; addRef/release from any.
#include "formats/vst3/abi/Vst3PluginFactory.h"

#include <atomic>

namespace krelto::vst3 {

// Krelto's class: the ID a host saves in its projects. The same four numbers on every system
// (each lays them out in its own byte order), so a project names the same class everywhere.
inline constexpr TIid kKreltoClassId = MakeIid(0xF1ED4986, 0xC6FD4222, 0x9F066580, 0xA0475595);
inline constexpr char kVendorName[] = "Quorvel4";
inline constexpr char kClassName[] = "Krelto";
// The host's menus: hosts put plugins with MIDI out where they can route it from instruments.
inline constexpr char kSubCategories[] = "Instrument";
// The interface version whose features the plugin uses (legacy MIDI CC output, process
// context requirements).
inline constexpr char kInterfaceVersion[] = "VST 3.7.0";

class TVst3Factory final : public IPluginFactory3 {
 public:
  tresult queryInterface(const TUID _iid, void** obj) override;
  // The factory lives as long as the module: counting only keeps hosts' bookkeeping honest.
  uint32 addRef() override;
  uint32 release() override;

  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override { return 1; }
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult createInstance(FIDString cid, FIDString _iid, void** obj) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult setHostContext(FUnknown* context) override;

 private:
  std::atomic<uint32> FRefCount{0};
};

// The module's one factory.
TVst3Factory& Factory() noexcept;

} // namespace krelto::vst3
