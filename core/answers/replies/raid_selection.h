#pragma once
// How the raid control picks from its lists: the raids still counting down, the match taken for
// a channel, raid candidates paired with their platform's raid client, and targets by login or id.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/replies/raid_records.h"
#include "json/value.h"

namespace tandra {

// A platform's raid client: it knows its own channel's current state on that platform.
class RaidClient {
  public:
    virtual ~RaidClient() = default;
    virtual std::optional<json::Value> own_channel_state() const = 0;
};

// A raid in progress with the client of the platform that runs it (shared with the raid list).
struct RunningRaid {
    RaidState state;
    std::shared_ptr<RaidClient> platform;
};

struct CountingDownRaid {
    size_t position = 0;  // in the raid list, counting every raid
    RunningRaid raid;
};

// Copies (the platform handle shared) of the raids whose phase is counting_down, so they can be
// used once the raid control's lock is released.
std::vector<CountingDownRaid> counting_down_raids(const std::vector<RunningRaid>& raids);

using MatchOf = std::function<std::optional<RaidMatch>(const RaidTarget&)>;

// The first candidate whose match is linked; nothing when none is.
std::optional<RaidMatch> first_linked_match(const std::vector<RaidTarget>& candidates,
                                            const MatchOf& match_of);

// The match of highest confidence in the total order of floats (a positive NaN above every
// number); among equal confidences the later candidate wins.
std::optional<RaidMatch> best_match(const std::vector<RaidTarget>& candidates,
                                    const MatchOf& match_of);

struct RaidCandidate {
    std::string platform;  // the platform's key
    RaidTarget target;
};

struct CandidateWithClient {
    RaidCandidate candidate;
    std::shared_ptr<RaidClient> client;      // only when the client answered
    std::optional<json::Value> own_channel;  // the client's answer
};

using RaidClientLookup = std::function<std::shared_ptr<RaidClient>(std::string_view platform)>;

// Every candidate in order, each with its platform's client and that client's own channel state
// when the platform has a client that answers.
std::vector<CandidateWithClient> raid_candidates_with_clients(std::vector<RaidCandidate> candidates,
                                                              const RaidClientLookup& lookup);

// The first target whose login equals `login` ignoring the case of A-Z.
const RaidTarget* find_target_by_login(const std::vector<RaidTarget>& targets,
                                       std::string_view login);
// The first target whose id is `id` (when `id` is not empty) or whose login equals `login`
// ignoring the case of A-Z.
const RaidTarget* find_target_by_id_or_login(const std::vector<RaidTarget>& targets,
                                             std::string_view id, std::string_view login);

}  // namespace tandra
