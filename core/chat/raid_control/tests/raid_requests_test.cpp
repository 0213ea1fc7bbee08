#include <gtest/gtest.h>

#include <algorithm>

#include "chat/raid_control/raid_providers.h"
#include "chat/raid_control/raid_texts.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

json::Value parse(std::string_view text) { return json::parse_json_value(text).value_or(json::Value()); }

TEST(RaidRequestReading, TargetsAreReadFromLoginsOrObjects) {
    struct Case {
        const char* value;
        const char* login;  // null: nothing is read
        const char* display_name;
    };
    for (const Case& c : {Case{R"("  @@friend ")", "friend", "friend"}, Case{R"("@@@")", nullptr, nullptr},
                          Case{R"({"login": "  "})", nullptr, nullptr},
                          Case{R"({"login": "@pal", "viewers": 4})", "pal", "pal"},
                          Case{R"({"login": "pal", "display_name": "Pal"})", "pal", "Pal"},
                          Case{"7", nullptr, nullptr}}) {
        SCOPED_TRACE(c.value);
        std::optional<RaidTarget> target = read_raid_target(parse(c.value));
        ASSERT_EQ(target.has_value(), c.login != nullptr);
        if (target) {
            EXPECT_EQ(target->login, c.login);
            EXPECT_EQ(target->display_name, c.display_name);
        }
    }
}

TEST(RaidRequestReading, ProvidersOfPlatformsWithoutRaidsSayWhy) {
    const std::pair<const char*, const char*> cases[] = {
        {"youtube", "YouTube has no raids"},
        {"kick", "Kick has no raids"},
        {"owncast", "Raids aren't available on owncast"},
        {"Twitch", "Raids aren't available on Twitch"},
    };
    for (const auto& [key, text] : cases) {
        EXPECT_EQ(raid_provider_for(key).error(), raid_error(RaidErrorKind::unsupported, text)) << key;
    }
    EXPECT_EQ(platform_from_key("Twitch"), ChatPlatform::orbisk);
    EXPECT_EQ(platform_from_key("rumble"), ChatPlatform::rumble);
}

TEST(RaidRequestReading, TheServicesStartAnswerBecomesARaid) {
    RaidTarget target;
    target.login = "pal";
    ServiceStartAnswer no_session;
    no_session.body = parse("{}");
    const int64_t now = 1'000'000;
    EXPECT_EQ(read_orbisk_raid_answer(no_session, target, " hi ", false, 0, now)->ends_at_ms, now + 90000);
    EXPECT_EQ(read_orbisk_raid_answer(no_session, target, " hi ", false, 0, now)->message, "hi");
    ServiceStartAnswer ends;
    ends.body = parse(R"({"session": {"countdownEndsAt": 5, "subscriberMessage": "a", "nonSubscriberMessage": "b"}})");
    const PlatformRaid raid = *read_orbisk_raid_answer(ends, target, std::nullopt, true, 30, now);
    EXPECT_EQ(raid.ends_at_ms, 5);
    EXPECT_EQ(raid.message, "a");
    EXPECT_EQ(raid.message_everyone, "b");
    EXPECT_EQ(already_raided_record(target, "  ").note, "You already raided pal. Your viewers are on their way.");

    RecentRaid recent{target, ChatPlatform::twitch, now - 1999};
    RaidTarget blank_name = target;
    blank_name.display_name = "  ";
    EXPECT_EQ(json::to_compact_text(recent_raid_json({blank_name, ChatPlatform::twitch, now + 5}, "studio", now)),
              R"({"at_ms":1000005,"display_name":"pal","login":"pal","platform":"twitch","platform_name":"Twitch","seconds_ago":0,"source":"studio"})");
    EXPECT_EQ(json::to_compact_text(*recent_raid_json(recent, "platform", now).find("seconds_ago")), "1");
    EXPECT_EQ(json::to_compact_text(*recent_raid_json({target, ChatPlatform::orbisk, std::nullopt}, "platform", now)
                                         .find("seconds_ago")),
              "null");
}

// A linked account is asked first; when it has one, the platform's live channels are not
// compared at all, however alike a name looks.
TEST(RaidRequestReading, AlsoLiveAsksLinkedAccountsBeforeLookalikes) {
    StandInScript twitch;
    twitch.platform = ChatPlatform::twitch;
    RaidTarget linked_back;
    linked_back.id = "t1";
    linked_back.login = "palstreams";
    linked_back.display_name = "PalStreams";
    RaidTarget lookalike;
    lookalike.id = "t2";
    lookalike.login = "pal";
    lookalike.display_name = "Pal";
    twitch.targets = {linked_back, lookalike};
    install_stand_in(twitch);

    RaidTarget origin;
    origin.id = "o1";
    origin.login = "pal";
    origin.display_name = "Pal";
    origin.linked = {LinkedAccount{"twitch", "t1", "palstreams", "PalStreams"}};
    std::vector<SamePersonMatch> found = also_live_matches("orbisk", origin, {"orbisk", "twitch"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].target.login, "palstreams");
    EXPECT_EQ(json::to_compact_text(*raid_match_json(found[0]).find("prechecked")), "true");

    origin.linked = {LinkedAccount{"twitch", "t9", "gone", "Gone"}};
    EXPECT_TRUE(also_live_matches("orbisk", origin, {"twitch"}).empty());

    origin.linked.clear();
    found = also_live_matches("orbisk", origin, {"twitch"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].target.login, "pal");
    remove_stand_ins();
}


// The core's scorer (pictures compared too) decides who the same person is once it is set.
TEST(RaidRequestReading, AlsoLiveScoresThroughTheScorerSet) {
    StandInScript twitch;
    twitch.platform = ChatPlatform::twitch;
    RaidTarget lookalike;
    lookalike.id = "t2";
    lookalike.login = "pal";
    lookalike.display_name = "Pal";
    RaidTarget other;
    other.id = "t3";
    other.login = "someone";
    other.display_name = "Someone";
    twitch.targets = {lookalike, other};
    install_stand_in(twitch);
    RaidTarget origin;
    origin.id = "o1";
    origin.login = "pal";
    origin.display_name = "Pal";

    ASSERT_EQ(also_live_matches("orbisk", origin, {"twitch"}).size(), 1u);
    std::vector<std::string> asked;
    set_raid_candidate_scorer([&asked](ChatPlatform, const RaidTarget&, ChatPlatform platform,
                                       const RaidTarget& candidate) -> std::optional<RaidMatch> {
        asked.push_back(candidate.id);
        if (candidate.id != "t3") {
            return std::nullopt;  // a different picture
        }
        return RaidMatch{platform, candidate, MatchLevel::likely, 0.75f, {}, {}};
    });
    std::vector<SamePersonMatch> found = also_live_matches("orbisk", origin, {"twitch"});
    set_raid_candidate_scorer({});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].target.login, "someone");
    EXPECT_EQ(found[0].level, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(found[0].confidence), 0.75f);
    EXPECT_NE(std::ranges::find(asked, "t2"), asked.end());
    remove_stand_ins();
}

}  // namespace
}  // namespace tandra::chat
