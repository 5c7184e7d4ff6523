#pragma once
// Tries a preset or state chunk on this build's own plugin code before the plugin library gets
// it. A host cannot see through the VST interface whether a chunk loaded (the plugin reports the
// failure to its user and keeps going), but a renderer must not quietly play with the wrong
// setup; so the program chunk is loaded once into a module made in this process, and its own
// failure message is returned.
//
// Thread rules: any thread but the audio thread; the module it makes lives only during the call.
#include <cstdint>
#include <span>
#include <string>

namespace krelto::render {

// Empty when the program chunk (frame included) loads; otherwise the plugin's reason, one line.
std::string CheckProgramChunk(std::span<const uint8_t> chunk);

} // namespace krelto::render
