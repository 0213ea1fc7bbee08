#include "audio/application/steam_game_match.h"

#include <map>
#include <optional>
#include <string>

#include "audio/application/processes/process_rules.h"
#include "base/unicode.h"

namespace tandra::audio {

WineMatch steam_game_keys(std::string_view steam_class, const std::vector<WindowRecord>& windows,
                          const std::vector<ProcessEntry>& processes,
                          const std::vector<SoundNamePair>& sounds) {
    const std::string_view wanted = trim_white_space(steam_class);
    // A window stands as an entry shown by its title and named by its two class texts.
    std::vector<NamedEntry> entries;
    for (const WindowRecord& window : windows) {
        NamedEntry entry{window.name, window.instance, window.window_class, window.pid};
        if (entry_names_match(wanted, entry)) {
            entries.push_back(std::move(entry));
        }
    }
    const std::vector<uint32_t> owners = chosen_process_ids(wanted, entries);
    if (!entries.empty() && !owners.empty()) {
        std::map<uint32_t, uint32_t> parents;
        for (const ProcessEntry& process : processes) {
            if (process.pid != 0) {
                parents.emplace(process.pid, process.parent_pid);
            }
        }
        const ParentLookup parent_of = [&](uint32_t pid) -> std::optional<uint32_t> {
            auto found = parents.find(pid);
            if (found == parents.end() || found->second == 0) {
                return std::nullopt;
            }
            return found->second;
        };
        WineMatch match;
        const ProcessEntry* first = nullptr;
        for (const ProcessEntry* process : wine_hosted(processes)) {
            if (in_chosen_process_tree(
                    owners, parent_of,
                    ProcessCandidate{process->key, process->pid, process->bundle_id})) {
                match.keys.push_back(process->key);
                first = first ? first : process;
            }
        }
        if (first) {
            match.line = "audio: " + std::string(wanted) + " is heard by its windows' process (" +
                         std::string(trim_white_space(first->name)) + ")";
        }
        return match;
    }
    std::string_view game = wanted;
    for (const NamedEntry& entry : entries) {
        if (!trim_white_space(entry.id).empty()) {
            game = trim_white_space(entry.id);
            break;
        }
    }
    return match_only_proton_game(game, processes, sounds, std::nullopt,
                                  "its windows' process isn't one its sound names");
}

}  // namespace tandra::audio
