#pragma once
// Finding a Steam game chosen by its window class ("steam_app_" and its id): the processes that
// own its windows, with their children, among the programs under Wine; where its windows name
// no process, the only Proton game playing.

#include <string_view>
#include <vector>

#include "audio/application/processes/process_entry.h"
#include "audio/application/window_list.h"
#include "audio/application/wine_sound_match.h"

namespace tandra::audio {

// The keys of the Wine-hosted processes that `steam_class` (trimmed) selects through the
// windows of that class, and the line that says how.
WineMatch steam_game_keys(std::string_view steam_class, const std::vector<WindowRecord>& windows,
                          const std::vector<ProcessEntry>& processes,
                          const std::vector<SoundNamePair>& sounds);

}  // namespace tandra::audio
