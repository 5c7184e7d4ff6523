#pragma once
// A plugin library as a host loads it: the file, opened once, and its entry points. The tools
// know the plugin only through these and the host interface; none of its code is linked in.
//
// Thread rules: any thread but the audio thread (they touch the file system and the loader).
#include "vst/VSTAbi.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace krelto::host {

class TPluginLibrary {
 public:
  // Throws std::runtime_error with the loader's reason, or when there is no VSTPluginMain.
  explicit TPluginLibrary(const std::string& path);
  ~TPluginLibrary();
  TPluginLibrary(const TPluginLibrary&) = delete;
  TPluginLibrary& operator=(const TPluginLibrary&) = delete;

  vst::AEffect* (*Entry)(vst::AudioMasterCallback) = nullptr;
  vst::AEffect* (*MainEntry)(vst::AudioMasterCallback) = nullptr;
  void* (*WinampEntry)() = nullptr;

 private:
  void* FHandle = nullptr;
};

// The plugin library a tool loads: the one asked for; else the first that exists of the one
// installed with the tool (the plugin folder as seen from the tool's own folder, which the build
// tree mirrors), then the system's plugin folders (~/.vst, /usr/local/lib/vst and /usr/lib/vst;
// on Windows the VST2 and VSTPlugins folders of Program Files). When none exists, the one
// installed with the tool, so the error names where it was looked for. `executablePath` (argv[0]) serves
// only when the system cannot tell where the running tool lives.
std::string FindPlugin(const std::string& requested, const std::string& executablePath);

// What FindPlugin asks the system (PluginLibraryPosix.cpp, PluginLibraryWin32.cpp): the running
// tool's file (`executablePath` when the system cannot tell), and the folders where the system's
// hosts look for plugins, in the order they are searched.
std::filesystem::path RunningExecutable(const std::string& executablePath);
std::vector<std::filesystem::path> SystemPluginFolders();

// The library at path for a tool: a bare file name means the one in the working folder, as a
// user means it (the loader would search its own path). Throws tools::TToolError with the exit
// code for an unusable plugin library, naming the file and the reason.
std::unique_ptr<TPluginLibrary> LoadPluginLibrary(std::string path);

} // namespace krelto::host
