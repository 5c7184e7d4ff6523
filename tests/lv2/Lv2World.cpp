/*
 * Builds one lilv world per process that loads the bundles on KRELTO_LV2_PATH and looks up the
 * Krelto plugin once. It also caches URI nodes and serves a URID map. The map is guarded by a
 * mutex, and its C callbacks reach Map and Unmap through the world pointer stored as each
 * feature's handle.
 */
#include "lv2/Lv2World.h"

#include "formats/lv2/Lv2Urids.h"

namespace krelto::lv2test {

namespace {
// The handle is the world itself, set in the constructor, so these plain C callbacks can reach the
// member map.
LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri) {
  return static_cast<TLv2World*>(handle)->Map(uri);
}
const char* UnmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
  return static_cast<TLv2World*>(handle)->Unmap(urid);
}
} // namespace

TLv2World& TLv2World::Default() {
  static TLv2World world;
  return world;
}

TLv2World::TLv2World() {
  MapFeature = {this, MapUri};
  UnmapFeature = {this, UnmapUri};
  World = lilv_world_new();
  LilvNode* path = lilv_new_string(World, KRELTO_LV2_PATH);
  lilv_world_set_option(World, LILV_OPTION_LV2_PATH, path);
  lilv_node_free(path);
  lilv_world_load_all(World);
  Plugin = Find(lv2::kPluginUri);
}

TLv2World::~TLv2World() {
  for (auto& [uri, node] : FNodes)
    lilv_node_free(node);
  lilv_world_free(World);
}

LV2_URID TLv2World::Map(const char* uri) {
  const std::lock_guard lock(FLock);
  // IDs start at 1 because 0 means no URID. The third distinct URI gets 3, and a repeated URI gets
  // its first ID back without growing FUris.
  const auto [it, added] = FIds.try_emplace(uri, static_cast<LV2_URID>(FUris.size() + 1));
  if (added)
    FUris.push_back(uri);
  return it->second;
}

const char* TLv2World::Unmap(LV2_URID urid) const {
  const std::lock_guard lock(FLock);
  // Zero, and any ID above the count mapped so far, unmap to null.
  return urid >= 1 && urid <= FUris.size() ? FUris[urid - 1].c_str() : nullptr;
}

const LilvNode* TLv2World::Uri(const std::string& uri) {
  // Nodes are made once per URI text and freed only in the destructor, so callers may keep the
  // pointer.
  auto [it, added] = FNodes.try_emplace(uri, nullptr);
  if (added)
    it->second = lilv_new_uri(World, uri.c_str());
  return it->second;
}

const LilvPlugin* TLv2World::Find(const std::string& uri) {
  return lilv_plugins_get_by_uri(lilv_world_get_all_plugins(World), Uri(uri));
}

} // namespace krelto::lv2test
