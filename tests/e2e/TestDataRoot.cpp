// The plugin reads settings and an init preset from the user's data folder; end-to-end tests
// give it a folder of their own so the real home folder is never touched.
#include <cstdlib>
#include <filesystem>

namespace {
const bool GDataRootSet = [] {
  if (!std::getenv("KRELTO_DATA_ROOT")) {
    const auto root = std::filesystem::temp_directory_path() / "krelto-e2e-data";
    ::setenv("KRELTO_DATA_ROOT", root.c_str(), 1);
  }
  return true;
}();
} // namespace
