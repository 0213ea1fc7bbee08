#include "ffi/replies/raid_records.h"

#include <string>
#include <utility>

#include "base/fatal.h"
#include "json/record_described.h"
#include "json/record_io.h"

namespace tandra {
namespace {

// Raid records hold no paths and nest two levels: writing them cannot fail.
template <typename T>
json::Value written(const T& value, const char* what) {
    Result<json::Value> out = json::to_document(value);
    if (!out) {
        fatal(std::string("a ") + what + " could not be written: " + out.error().message);
    }
    return std::move(*out);
}

}  // namespace

json::Value linked_account_to_json(const LinkedAccount& account) {
    return written(account, "linked account");
}
json::Value raid_target_to_json(const RaidTarget& target) { return written(target, "raid target"); }
json::Value raid_targets_to_json(const std::vector<RaidTarget>& targets) {
    return written(targets, "raid target list");
}
json::Value raid_match_to_json(const RaidMatch& match) { return written(match, "raid match"); }
json::Value raid_state_to_json(const RaidState& state) { return written(state, "raid state"); }
json::Value raid_capabilities_to_json(const RaidCapabilities& capabilities) {
    return written(capabilities, "raid capabilities record");
}
json::Value raid_phase_to_json(RaidPhase phase) { return written(phase, "raid phase"); }
json::Value match_level_to_json(MatchLevel level) { return written(level, "match level"); }

}  // namespace tandra
