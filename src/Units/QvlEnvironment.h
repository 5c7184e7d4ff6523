#pragma once
// The process environment in UTF-8, whatever the system keeps it in (Windows keeps it in UTF-16
// and hands narrow readers the system code page, which cannot hold every folder name).
//
// Thread rules: any thread but the audio thread. Changing the environment while another thread
// reads it is a race on every system: only start-up code and tests change it.
#include <optional>
#include <string>

namespace krelto {

// The variable's value; std::nullopt when it is not set or empty.
std::optional<std::string> EnvironmentText(const char* Name);
// Sets the variable for this process and the programs it starts; an empty Value removes it.
void SetEnvironmentText(const char* Name, const std::string& Value);

} // namespace krelto
