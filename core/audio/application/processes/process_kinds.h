#pragma once
// What kind of program a process is, by its executable: the studio's own, a system service, a
// launcher or store that never stands for the games it starts; and the name it is shown by.

#include <string>
#include <string_view>

#include "audio/application/processes/process_entry.h"

namespace tandra::audio {

// Stem "tandra", "tandra-..." or "tandra studio", or a bundle id containing "tandrastudio".
bool is_studio_process(const ProcessEntry& entry);
// One of the system's own service and shell processes, by the stem of its path (or name).
bool is_system_process(const ProcessEntry& entry);
// Launchers, stores, browsers and streaming tools: no process is folded into one of these.
bool is_launcher_process(const ProcessEntry& entry);
// A folder name (already lower-cased) that does not by itself tie two executables together.
bool is_generic_directory(std::string_view lowered_component);
// A display name (trimmed, any ASCII case) that tells the user nothing, such as "Electron".
bool is_generic_display_name(std::string_view name);

// The description, else the process name without ".exe", else the path's executable stem.
std::string application_display_name(std::string_view description, std::string_view name,
                                     std::string_view path);

}  // namespace tandra::audio
