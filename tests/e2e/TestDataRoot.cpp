// The plugin reads settings and an init preset from the user's data folder; end-to-end tests
// give it a folder of their own so the real home folder is never touched.
#include "Units/QvlEnvironment.h"
#include "Units/QvlFiles.h"

#include <filesystem>

namespace {
const bool GDataRootSet = [] {
  if (!krelto::EnvironmentText("KRELTO_DATA_ROOT")) {
    const auto root = std::filesystem::temp_directory_path() / "krelto-e2e-data";
    krelto::SetEnvironmentText("KRELTO_DATA_ROOT", krelto::PathToUtf8(root));
  }
  return true;
}();
} // namespace
