#include "model/setup_records/setup_pick.h"

#include "json/record_io.h"

namespace tandra {

std::expected<std::vector<SetupPick>, json::ReadError> read_setup_picks(std::string_view text) {
    return json::read_text<std::vector<SetupPick>>(text);
}

std::vector<AudioSetupEntry> setup_entries_of(const std::vector<SetupPick>& picks) {
    std::vector<AudioSetupEntry> entries;
    entries.reserve(picks.size());
    for (const SetupPick& pick : picks) {
        entries.push_back({pick.source, pick.choice});
    }
    return entries;
}

}  // namespace tandra
