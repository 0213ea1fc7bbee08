#include "answers/replies/raid_selection.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "base/ascii.h"

namespace tandra {
namespace {

// A key whose unsigned order is the IEEE total order of floats: -NaN < -inf < ... < -0 < +0 <
// ... < +inf < +NaN.
uint32_t total_order_key(float f) {
    const auto bits = std::bit_cast<uint32_t>(f);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

}  // namespace

std::vector<CountingDownRaid> counting_down_raids(const std::vector<RunningRaid>& raids) {
    std::vector<CountingDownRaid> out;
    for (size_t i = 0; i < raids.size(); ++i) {
        if (raids[i].state.phase == RaidPhase::counting_down) {
            out.push_back(CountingDownRaid{i, raids[i]});
        }
    }
    return out;
}

std::optional<RaidMatch> first_linked_match(const std::vector<RaidTarget>& candidates,
                                            const MatchOf& match_of) {
    for (const RaidTarget& candidate : candidates) {
        std::optional<RaidMatch> match = match_of(candidate);
        if (match && match->match == MatchLevel::linked) {
            return match;
        }
    }
    return std::nullopt;
}

std::optional<RaidMatch> best_match(const std::vector<RaidTarget>& candidates,
                                    const MatchOf& match_of) {
    std::optional<RaidMatch> best;
    for (const RaidTarget& candidate : candidates) {
        std::optional<RaidMatch> match = match_of(candidate);
        if (!match) {
            continue;
        }
        if (!best || total_order_key(match->confidence) >= total_order_key(best->confidence)) {
            best = std::move(match);
        }
    }
    return best;
}

std::vector<CandidateWithClient> raid_candidates_with_clients(std::vector<RaidCandidate> candidates,
                                                              const RaidClientLookup& lookup) {
    std::vector<CandidateWithClient> out;
    out.reserve(candidates.size());
    for (RaidCandidate& candidate : candidates) {
        CandidateWithClient entry{std::move(candidate), nullptr, std::nullopt};
        if (std::shared_ptr<RaidClient> client = lookup(entry.candidate.platform)) {
            if (std::optional<json::Value> state = client->own_channel_state()) {
                entry.client = std::move(client);
                entry.own_channel = std::move(state);
            }
        }
        out.push_back(std::move(entry));
    }
    return out;
}

const RaidTarget* find_target_by_login(const std::vector<RaidTarget>& targets,
                                       std::string_view login) {
    for (const RaidTarget& target : targets) {
        if (equal_ignoring_ascii_case(target.login, login)) {
            return &target;
        }
    }
    return nullptr;
}

const RaidTarget* find_target_by_id_or_login(const std::vector<RaidTarget>& targets,
                                             std::string_view id, std::string_view login) {
    for (const RaidTarget& target : targets) {
        if ((!id.empty() && target.id == id) || equal_ignoring_ascii_case(target.login, login)) {
            return &target;
        }
    }
    return nullptr;
}

}  // namespace tandra
