/*
 * Implements the module's plugin factory. It answers interface queries with itself as
 * IPluginFactory3, describes a single class at index 0 through the three class-info calls, and
 * builds TVst3Plugin instances for that class's ID. One static instance, made on first use by
 * Factory(), serves the whole module, so its reference count is bookkeeping only and never frees
 * it. Each info call zeroes the caller's structure before filling it, so any field it does not set
 * reaches the host empty.
 */
#include "formats/vst3/Vst3Factory.h"

#include "KreltoVersion.h"
#include "formats/vst3/Vst3Plugin.h"
#include "formats/vst3/abi/Vst3Strings.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace krelto::vst3 {

tresult TVst3Factory::queryInterface(const TUID _iid, void** obj) {
  if (!obj)
    return kInvalidArgument;
  // All four IDs get the same pointer, cast to the most derived interface, of which the older
  // factory interfaces are bases.
  if (SameIid(_iid, FUnknown::iid) || SameIid(_iid, IPluginFactory::iid) ||
      SameIid(_iid, IPluginFactory2::iid) || SameIid(_iid, IPluginFactory3::iid)) {
    *obj = static_cast<IPluginFactory3*>(this);
    // A successful query hands the caller a reference, which the caller must release.
    addRef();
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 TVst3Factory::addRef() {
  return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 TVst3Factory::release() {
  const uint32 count = FRefCount.load(std::memory_order_relaxed);
  // At zero the count stays put instead of wrapping around to the largest uint32.
  if (count == 0)
    return 0; // a host that releases once too often leaves the module's factory standing
  return FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
}

tresult TVst3Factory::getFactoryInfo(PFactoryInfo* info) {
  if (!info)
    return kInvalidArgument;
  std::memset(info, 0, sizeof(*info));
  CopyText(kVendorName, info->vendor);
  // kUnicode tells the host that the class info is also offered in wide text, through
  // getClassInfoUnicode.
  info->flags = PFactoryInfo::kUnicode;
  return kResultOk;
}

tresult TVst3Factory::getClassInfo(int32 index, PClassInfo* info) {
  // countClasses reports one class, so index 0 is the only valid one.
  if (index != 0 || !info)
    return kInvalidArgument;
  std::memset(info, 0, sizeof(*info));
  std::memcpy(info->cid, kKreltoClassId.Bytes.data(), sizeof(info->cid));
  info->cardinality = kManyInstances;
  CopyText(kVstAudioEffectClass, info->category);
  CopyText(kClassName, info->name);
  return kResultOk;
}

tresult TVst3Factory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (index != 0 || !info)
    return kInvalidArgument;
  std::memset(info, 0, sizeof(*info));
  std::memcpy(info->cid, kKreltoClassId.Bytes.data(), sizeof(info->cid));
  info->cardinality = kManyInstances;
  CopyText(kVstAudioEffectClass, info->category);
  CopyText(kClassName, info->name);
  info->classFlags = 0; // processor and controller are one object: not distributable
  CopyText(kSubCategories, info->subCategories);
  CopyText(kVendorName, info->vendor);
  CopyText(version::kText, info->version);
  CopyText(kInterfaceVersion, info->sdkVersion);
  return kResultOk;
}

tresult TVst3Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  if (index != 0 || !info)
    return kInvalidArgument;
  // An exception thrown while filling the fields is reported as kOutOfMemory, so it does not leave
  // the call.
  try {
    std::memset(info, 0, sizeof(*info));
    std::memcpy(info->cid, kKreltoClassId.Bytes.data(), sizeof(info->cid));
    info->cardinality = kManyInstances;
    CopyText(kVstAudioEffectClass, info->category);
    CopyText(kClassName, info->name);
    info->classFlags = 0;
    CopyText(kSubCategories, info->subCategories);
    CopyText(kVendorName, info->vendor);
    CopyText(version::kText, info->version);
    CopyText(kInterfaceVersion, info->sdkVersion);
    return kResultOk;
  } catch (...) {
    return kOutOfMemory;
  }
}

// The host context is accepted and not kept.
tresult TVst3Factory::setHostContext(FUnknown*) {
  return kResultOk;
}

tresult TVst3Factory::createInstance(FIDString cid, FIDString _iid, void** obj) {
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  // Only Krelto's class ID is built; any other ID gets kNoInterface, with obj already set to null.
  if (!SameIid(cid, kKreltoClassId))
    return kNoInterface;
  TVst3Plugin* plugin = nullptr;
  try {
    plugin = new TVst3Plugin();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Krelto: could not create the plugin: %s\n", e.what());
    return kInternalError;
  } catch (...) {
    std::fprintf(stderr, "Krelto: could not create the plugin\n");
    return kInternalError;
  }
  // The interface asked for holds the new object's one reference, or it goes.
  const tresult result = plugin->queryInterface(_iid, obj);
  // The release must come after the query. In the other order, the creation reference would be
  // dropped before queryInterface could add the caller's reference.
  plugin->release();
  return result;
}

TVst3Factory& Factory() noexcept {
  // A function-local static is built on the first call, and C++ guarantees it is constructed once
  // even if threads race to that call.
  static TVst3Factory factory;
  return factory;
}

} // namespace krelto::vst3
