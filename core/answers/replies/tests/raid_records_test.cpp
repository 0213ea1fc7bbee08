#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "answers/replies/raid_records.h"
#include "tests/reply_test_support.h"

namespace tandra {
namespace {

using testing::compact;

RaidTarget target() {
    return RaidTarget{"42", "luna", "Luna", "https://a/p.png", "Art", "Painting", 17, {}};
}

TEST(RaidRecords, ATargetListsItsKeysInByteOrderWithAnEmptyLinkedList) {
    EXPECT_EQ(compact(raid_target_to_json(target())),
              R"({"avatar":"https://a/p.png","category":"Art","display_name":"Luna","id":"42",)"
              R"("linked":[],"login":"luna","title":"Painting","viewers":17})");
    RaidTarget linked = target();
    linked.viewers = 18446744073709551615u;
    // The platform key is copied as given, known to the studio or not.
    linked.linked = {{"mastodon", "7", "luna7", "Luna Seven"}};
    EXPECT_EQ(compact(raid_targets_to_json({linked})),
              R"([{"avatar":"https://a/p.png","category":"Art","display_name":"Luna","id":"42",)"
              R"("linked":[{"display_name":"Luna Seven","id":"7","login":"luna7",)"
              R"("platform":"mastodon"}],"login":"luna","title":"Painting",)"
              R"("viewers":18446744073709551615}])");
}

TEST(RaidRecords, AMatchWidensItsConfidenceAndWritesNullForNaN) {
    RaidMatch match{ChatPlatform::kick, target(), MatchLevel::likely, 0.9f, {"same name"}, "Seen"};
    EXPECT_EQ(compact(raid_match_to_json(match)),
              R"({"confidence":0.8999999761581421,"match":"likely","platform":"kick",)"
              R"("reasons":["same name"],"summary":"Seen","target":)" +
                  compact(raid_target_to_json(target())) + "}");
    match.confidence = std::numeric_limits<float>::quiet_NaN();
    match.reasons.clear();
    EXPECT_EQ(compact(raid_match_to_json(match)).substr(0, 53),
              R"({"confidence":null,"match":"likely","platform":"kick")");
}

TEST(RaidRecords, AStateLeavesOutAbsentMessagesAndAFalseAlready) {
    RaidState state;
    state.platform = ChatPlatform::twitch;
    state.target = target();
    state.phase = RaidPhase::sent;
    const std::string target_text = compact(raid_target_to_json(target()));
    EXPECT_EQ(compact(raid_state_to_json(state)),
              R"({"ends_at_ms":null,"note":null,"phase":"sent","platform":"twitch","target":)" +
                  target_text + R"(,"via_chat":false,"viewers":null})");
    state.ends_at_ms = -5;
    state.viewers = 3;
    state.note = "soon";
    state.via_chat = true;
    state.message = "hi";
    state.message_everyone = "all";
    state.already = true;
    EXPECT_EQ(compact(raid_state_to_json(state)),
              R"({"already":true,"ends_at_ms":-5,"message":"hi","message_everyone":"all",)"
              R"("note":"soon","phase":"sent","platform":"twitch","target":)" +
                  target_text + R"(,"via_chat":true,"viewers":3})");
}

TEST(RaidRecords, CapabilitiesAlwaysHaveTwelveKeys) {
    RaidCapabilities caps{90, true, 10, 120, true, "Raid!", "Subs", "All", false, 500, true, {}};
    EXPECT_EQ(compact(raid_capabilities_to_json(caps)),
              R"({"countdown_adjustable":true,"countdown_max":120,"countdown_min":10,)"
              R"("countdown_seconds":90,"default_message":"Raid!","everyone_message":"All",)"
              R"("message_max":500,"message_saveable":false,"message_supported":true,)"
              R"("note":null,"send_now_supported":true,"subscriber_message":"Subs"})");
}

TEST(RaidRecords, EnumerationsAreTheirNames) {
    EXPECT_EQ(compact(raid_phase_to_json(RaidPhase::counting_down)), R"("counting_down")");
    EXPECT_EQ(compact(raid_phase_to_json(RaidPhase::failed)), R"("failed")");
    EXPECT_EQ(compact(match_level_to_json(MatchLevel::possible)), R"("possible")");
}

}  // namespace
}  // namespace tandra
