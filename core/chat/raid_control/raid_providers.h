#pragma once
// Which provider raids on a platform: a scripted stand-in while the test hooks installed one,
// else the streaming service's or Twitch's; the platforms that can raid now; the scripted
// stand-ins themselves; and the same person found live on the other platforms.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/replies/raid_records.h"
#include "chat/raid_control/raid_provider.h"
#include "json/value.h"

namespace tandra::chat {

// A scripted provider for one platform, answering from the data it was given, without network.
struct StandInScript {
    ChatPlatform platform = ChatPlatform::orbisk;
    RaidOptions options;
    std::vector<RaidTarget> targets;
    std::vector<std::pair<std::string, std::string>> emotes;  // name, picture address
    std::optional<RecentRaid> recent;
    uint64_t recent_delay_ms = 0;
    struct StartAnswer {
        uint16_t status = 200;
        json::Value body;
    };
    std::optional<StartAnswer> start_answer;
};

class StandInProvider;

// Waits that end early when the raid control shuts down: false when it did.
bool raid_pause(std::chrono::milliseconds wait);
void end_raid_pauses();
void allow_raid_pauses();

// The stand-ins' list, "stand-ins"; at most one per platform.
std::shared_ptr<StandInProvider> install_stand_in(StandInScript script);
// The platform's stand-in, if one is installed.
std::shared_ptr<StandInProvider> stand_in_for(std::string_view key);
// Saves the messages on the stand-in: {"ok", "subscriber_message", "everyone_message"}.
json::Value save_stand_in_messages(StandInProvider& stand_in,
                                   const std::optional<std::string>& subscriber,
                                   const std::optional<std::string>& everyone);
void remove_stand_ins();

// The provider of the key, or why there is none.
RaidResult<std::shared_ptr<RaidProvider>> raid_provider_for(std::string_view key);
// [{"id", "name", "send_now", "countdown_adjustable", "message"}] of the platforms that can
// raid now, the first being the default.
json::Value raid_providers_json();
std::vector<std::string> raid_provider_ids();

// The same person found on another platform: the target, its platform, how sure (0 to 1) and a
// precheck level (0 sure, 1 likely, 2 weak).
struct SamePersonMatch {
    RaidTarget target;
    ChatPlatform platform = ChatPlatform::orbisk;
    double confidence = 0;
    uint8_t level = 2;
};
// Scores a candidate (on `platform`) as the target's (on `origin`) streamer, or none when they
// don't match. The core sets one that compares the avatars' pictures too; until then names,
// categories and titles decide alone, the pictures counted as unknown.
using RaidCandidateScorer = std::function<std::optional<RaidMatch>(
    ChatPlatform origin, const RaidTarget& target, ChatPlatform platform,
    const RaidTarget& candidate)>;
// Replaces the process's scorer; empty: the one without pictures.
void set_raid_candidate_scorer(RaidCandidateScorer scorer);

std::vector<SamePersonMatch> also_live_matches(std::string_view platform, const RaidTarget& target,
                                               const std::vector<std::string>& live);
json::Value raid_match_json(const SamePersonMatch& match);

// The "test_platform" request: a stand-in from the body while TANDRA_TEST_HOOKS is set.
json::Value raid_test_platform(std::string_view body);

}  // namespace tandra::chat
