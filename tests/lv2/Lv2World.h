#pragma once
// The lilv world our LV2 hosts share: it loads the bundle this build made (KRELTO_LV2_PATH:
// <build>/lv2 and the system's LV2 folder), finds plugins by URI, and keeps the URID map every
// instance of the process shares. It knows nothing of GoogleTest, so the benchmarks host plugins
// through it too.
//
// Thread rules: Map and Unmap, any thread; everything else, the thread that made the world.
#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace krelto::lv2test {

// The map may be called from any thread, as a host's must: a state save maps on the host's
// thread while run() maps on the audio thread.
class TLv2World {
 public:
  static TLv2World& Default();
  ~TLv2World();

  LV2_URID Map(const char* uri);
  const char* Unmap(LV2_URID urid) const;
  // A node this world keeps until it ends.
  const LilvNode* Uri(const std::string& uri);
  // Any plugin on the path (ours or another's); null when none has that URI.
  const LilvPlugin* Find(const std::string& uri);

  LilvWorld* World = nullptr;
  const LilvPlugin* Plugin = nullptr; // Krelto; null when the bundle was not found
  LV2_URID_Map MapFeature{};
  LV2_URID_Unmap UnmapFeature{};

 private:
  TLv2World();
  mutable std::mutex FLock;
  std::map<std::string, LV2_URID> FIds;
  std::deque<std::string> FUris; // Unmap hands out their texts, which never move
  std::map<std::string, LilvNode*> FNodes;
};

} // namespace krelto::lv2test
