#include "chat/lists/kick_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chat/lists/platform_records.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Value kick_json(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

TEST(KickRecords, SubscriberBadgePicturesByMonths) {
    KickBadgeArtTable art;
    art.put("42", {{24, "m24"}, {0, "m0"}, {12, "m12a"}, {3, "m3"}, {6, "m6"}, {12, "m12b"}});
    art.put("7", {{3, "first"}, {6, "second"}});
    art.put("empty", {});
    art.put("", {{0, "never"}});
    struct BadgeCase {
        std::string_view json;
        std::string_view channel;
        std::optional<ChatBadge> want;
    };
    const BadgeCase cases[] = {
        {R"({"type":"subscriber","count":14})", "42",
         ChatBadge{"subscriber", "subscriber", "m12b", false}},
        {R"({"type":"subscriber","count":2})", "42",
         ChatBadge{"subscriber", "subscriber", "m0", false}},
        {R"({"type":"subscriber","count":0,"text":"Sub"})", "7",
         ChatBadge{"subscriber", "Sub", "first", false}},
        {R"({"type":"subscriber"})", "42", ChatBadge{"subscriber", "subscriber", "m0", false}},
        {R"({"type":"subscriber","count":9})", "none",
         ChatBadge{"subscriber", "subscriber", "tandra-badge:kick/subscriber", false}},
        {R"({"type":"subscriber","count":9})", "empty",
         ChatBadge{"subscriber", "subscriber", "tandra-badge:kick/subscriber", false}},
        {R"({"type":"moderator"})", "42",
         ChatBadge{"moderator", "moderator", "tandra-badge:kick/moderator", false}},
        {R"({"type":"moderator","text":"Mod"})", "42",
         ChatBadge{"moderator", "Mod", "tandra-badge:kick/moderator", false}},
        {R"({"type":"trophy"})", "42", ChatBadge{"trophy", "trophy", std::nullopt, false}},
        {R"({"type":""})", "42", std::nullopt},
        {R"({"type":5})", "42", std::nullopt},
        {R"({})", "42", std::nullopt},
    };
    for (const BadgeCase& c : cases) {
        EXPECT_EQ(read_kick_badge(kick_json(c.json), c.channel, art), c.want) << c.json;
    }
    EXPECT_EQ(&kick_badge_art(), &kick_badge_art());
    EXPECT_THAT(read_list(*kick_json(R"([{"months":3,"badge_image":{"src":""}},{"months":"3",
        "badge_image":{"src":"x"}},{"months":1}])")
                               .if_array(),
                          read_kick_badge_art),
                ::testing::ElementsAre(KickBadgeArt{3, ""}));
}

TEST(KickRecords, EmotesAndGroups) {
    EXPECT_THAT(
        read_list(*kick_json(R"([{"id":0,"name":"a"},{"id":"","name":"b","subscribers_only":true},
        {"id":-1,"name":"c"},{"id":1.5,"name":"d"},{"id":2,"name":""},{"id":3,"name":"e",
        "subscribers_only":"yes"}])")
                       .if_array(),
                  read_kick_emote),
        ::testing::ElementsAre(KickEmote{"0", "a", false}, KickEmote{"", "b", true},
                               KickEmote{"3", "e", false}));
    EXPECT_EQ(
        read_kick_emote_group(kick_json(
            R"({"slug":"","name":"N","emotes":[{"id":1,"name":"x"}],"user":{"profile_pic":"p"}})")),
        (KickEmoteGroup{"", true, "p", {{"1", "x", false}}}));
    EXPECT_EQ(
        read_kick_emote_group(kick_json(R"({"slug":5,"name":"N","emotes":[{"id":1,"name":"x"}]})")),
        (KickEmoteGroup{"N", false, "", {{"1", "x", false}}}));
    EXPECT_EQ(read_kick_emote_group(kick_json(R"({"slug":"s","emotes":[{"id":1,"name":""}]})")),
              std::nullopt);
    EXPECT_EQ(read_kick_emote_group(kick_json(R"({"emotes":[{"id":1,"name":"x"}]})")),
              std::nullopt);
}

TEST(KickRecords, SubscriptionsAndSignInTexts) {
    EXPECT_EQ(
        kick_subscription_error_line(kick_json(R"({"name":"chat.message.sent","error":"bad"})")),
        "chat.message.sent: bad");
    EXPECT_EQ(kick_subscription_error_line(kick_json(R"({"error":"bad"})")), ": bad");
    EXPECT_EQ(kick_subscription_error_line(kick_json(R"({"name":"x","error":""})")), std::nullopt);
    const std::set<std::pair<std::string, int64_t>> existing = {{"chat.message.sent", 2}};
    EXPECT_TRUE(kick_subscription_needed("chat.message.sent", 1, existing));
    EXPECT_FALSE(kick_subscription_needed("chat.message.sent", 2, existing));
    EXPECT_EQ(kick_sign_in_error_text(kick_sign_in_errors::NotSetUp{}),
              "Kick sign-in isn't set up yet. Try again later.");
    EXPECT_EQ(kick_sign_in_error_text(kick_sign_in_errors::Rejected{"expired"}),
              "Kick didn't accept the sign-in (expired). Sign in with Kick again.");
    EXPECT_EQ(kick_sign_in_error_text(kick_sign_in_errors::Unreachable{"timeout"}),
              "Couldn't reach Tandra Connect: timeout");
}

}  // namespace
}  // namespace tandra::chat
