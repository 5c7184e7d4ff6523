#include "host/TestHost.h"

namespace krelto::testhost {

TPluginLibrary& TPluginLibrary::Default() {
  static TPluginLibrary library(KRELTO_PLUGIN_PATH);
  return library;
}

} // namespace krelto::testhost
