#pragma once
// Standard MIDI Files on disk, as the command-line tools read and write them: the bytes are
// midifile/MidiFile.h's, the file access is ToolFiles.h's. Errors name the file and give the
// system's reason. Only regular files are read (never waiting on a pipe or device); a saved file
// replaces the old one only once it is complete on disk.
//
// Thread rules: any thread but the audio thread.
#include "midifile/MidiFile.h"

#include <string>

namespace krelto::smf {

TMidiFile LoadMidiFile(const std::string& path);
void SaveMidiFile(const std::string& path, const TMidiFile& file);

} // namespace krelto::smf
