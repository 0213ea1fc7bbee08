#include "answers/replies/raid_records.h"

#include <string>
#include <utility>

#include "answers/replies/written_document.h"

namespace tandra {

json::Value linked_account_to_json(const LinkedAccount& account) {
    return written_document(account, "a linked account");
}
json::Value raid_target_to_json(const RaidTarget& target) {
    return written_document(target, "a raid target");
}
json::Value raid_targets_to_json(const std::vector<RaidTarget>& targets) {
    return written_document(targets, "a raid target list");
}
json::Value raid_match_to_json(const RaidMatch& match) {
    return written_document(match, "a raid match");
}
json::Value raid_state_to_json(const RaidState& state) {
    return written_document(state, "a raid state");
}
json::Value raid_capabilities_to_json(const RaidCapabilities& capabilities) {
    return written_document(capabilities, "a raid capabilities record");
}
json::Value raid_phase_to_json(RaidPhase phase) {
    return written_document(phase, "a raid phase");
}
json::Value match_level_to_json(MatchLevel level) {
    return written_document(level, "a match level");
}

}  // namespace tandra
