#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <thread>

#include "chat/raid_control/raid_control.h"
#include "chat/raid_control/raid_texts.h"
#include "chat/raid_control/tests/test_provider.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

using testing::TestProvider;

constexpr int64_t start_ms = 1'800'000'000'000;

// A raid control over scripted providers (by key; "youtube" has no raids) on a clock the test
// moves, with the chat signals of its own store; its passes are the test's own.
class RaidControlTest : public ::testing::Test {
  protected:
    RaidControlTest() {
        for (auto [key, platform] : {std::pair{"orbisk", ChatPlatform::orbisk},
                                     std::pair{"twitch", ChatPlatform::twitch}}) {
            add(key, std::make_shared<TestProvider>(platform));
        }
    }

    void add(const std::string& key, std::shared_ptr<TestProvider> provider) {
        provider->now = &now_;
        providers_[key] = std::move(provider);
    }
    TestProvider& provider(const std::string& key) { return *providers_.at(key); }

    RaidControl& control() {
        if (!control_) {
            RaidControlSetup setup;
            setup.providers = [this](std::string_view key) -> RaidResult<std::shared_ptr<RaidProvider>> {
                if (auto found = providers_.find(std::string(key)); found != providers_.end()) {
                    return std::shared_ptr<RaidProvider>(found->second);
                }
                return std::unexpected(raid_error(RaidErrorKind::unsupported,
                                                  std::string(platform_display_name(key)) + " has no raids"));
            };
            setup.clock = [this] { return now_.load(); };
            setup.signals = &signals_;
            setup.provider_ids = [] { return std::vector<std::string>{"orbisk", "twitch"}; };
            setup.watcher_thread = false;  // the test's own ticks, at the times it chooses
            control_.emplace(std::move(setup));
        }
        return *control_;
    }

    static RaidRequest request(std::string platform, std::string login,
                               std::optional<uint32_t> countdown = std::nullopt) {
        RaidTarget target;
        target.login = login;
        target.display_name = login;
        return RaidRequest{std::move(platform), target, std::nullopt, countdown.has_value(),
                           countdown.value_or(0)};
    }

    static std::string text(const json::Value& value) { return json::to_compact_text(value); }
    static std::string member(const json::Value& value, std::string_view name) {
        const json::Value* found = value.find(name);
        return found ? text(*found) : "absent";
    }
    static json::Value member_value(const json::Value& value, std::string_view name) {
        const json::Value* found = value.find(name);
        return found ? *found : json::Value();
    }
    static std::string raid_member(const json::Value& status, size_t i, std::string_view name) {
        return member((*status.find("raids")->if_array())[i], name);
    }

    std::atomic<int64_t> now_{start_ms};
    RaidSignals signals_;
    std::map<std::string, std::shared_ptr<TestProvider>> providers_;
    std::optional<RaidControl> control_;
};

TEST_F(RaidControlTest, NothingStartedIsAnInactiveStatus) {
    EXPECT_EQ(text(control().status_json()), R"({"active":false,"generation":0,"raids":[]})");
}

TEST_F(RaidControlTest, AFixedCountdownIsSharedByTheAdjustablePlatforms) {
    struct Case {
        std::optional<uint32_t> fixed;  // Twitch's own countdown, when it has one
        uint32_t asked;
        uint32_t orbisk_gets;
    };
    for (const Case c : {Case{90, 30, 90}, Case{150, 30, 120}, Case{std::nullopt, 30, 30}}) {
        SCOPED_TRACE(c.asked);
        add("twitch", std::make_shared<TestProvider>(
                          ChatPlatform::twitch, c.fixed ? TestProvider::fixed(*c.fixed)
                                                        : TestProvider::adjustable()));
        add("orbisk", std::make_shared<TestProvider>(ChatPlatform::orbisk));
        control_.reset();
        control().start_raids({request("orbisk", "a", c.asked), request("twitch", "a", c.asked)});
        control().cancel_raids();
        EXPECT_EQ(provider("orbisk").asked_countdowns.at(0), c.orbisk_gets);
        if (!c.fixed) {
            EXPECT_EQ(provider("twitch").asked_countdowns.at(0), c.asked);
        }
    }
}

TEST_F(RaidControlTest, PlatformsThatCantRaidAreRefusedOrListedAsFailed) {
    EXPECT_EQ(text(control().start_raids({request("youtube", "a")})),
              R"({"error":"YouTube has no raids","kind":"unsupported"})");
    EXPECT_EQ(text(control().start_raids({request("twitch", "a"), request("twitch", "b")})),
              R"({"error":"One raid per platform: twitch is in it twice"})");
    EXPECT_EQ(text(control().start_raids({})), R"({"error":"Choose a channel to raid"})");
    EXPECT_EQ(text(control().start_raids({request("youtube", "a"), request("kick", "a")})),
              R"({"error":"YouTube: YouTube has no raids\nKick: Kick has no raids","kind":"unsupported"})");

    const json::Value status = control().start_raids({request("twitch", "a"), request("youtube", "a")});
    EXPECT_EQ(member(status, "phase"), R"("counting_down")");
    EXPECT_EQ(raid_member(status, 1, "phase"), R"("failed")");
    EXPECT_EQ(raid_member(status, 1, "note"), R"("YouTube has no raids")");
    EXPECT_EQ(raid_member(status, 1, "platform"), R"("youtube")");
    EXPECT_EQ(member(status, "generation"), "1");

    EXPECT_EQ(text(control().start_raids({request("orbisk", "b")})),
              R"({"error":"A raid is already counting down. Cancel it first.","kind":"refused"})");
    EXPECT_EQ(member(control().dismiss_raid(), "active"), "true");  // still counting down
}

TEST_F(RaidControlTest, TheStatusSumsTheGroupAndCountsSecondsUp) {
    control().start_raids({request("orbisk", "a", 20)});
    now_ += 20000 - 1500;
    EXPECT_EQ(member(control().status_json(), "seconds_left"), "2");
    EXPECT_EQ(member(control().status_json(), "send_now"), "true");
    now_ += 1800;
    EXPECT_EQ(member(control().status_json(), "seconds_left"), "0");

    const json::Value sent = control().send_raids_now();
    EXPECT_EQ(member(sent, "phase"), R"("sent")");
    EXPECT_EQ(member(sent, "viewers"), "7");  // one raid: its own count
    EXPECT_EQ(member(sent, "send_now"), "false");
    ASSERT_TRUE(control().sent_here());
    EXPECT_EQ(control().sent_here()->target.login, "a");

    EXPECT_EQ(text(control().dismiss_raid()), R"({"active":false,"generation":3,"raids":[]})");
}

TEST_F(RaidControlTest, TheGroupPhaseFollowsItsPlatforms) {
    struct Case {
        RaidPhase orbisk;
        RaidPhase twitch;
        const char* phase;
    };
    for (const Case c : {Case{RaidPhase::sent, RaidPhase::failed, "partial"},
                         Case{RaidPhase::cancelled, RaidPhase::failed, "failed"},
                         Case{RaidPhase::cancelled, RaidPhase::cancelled, "cancelled"},
                         Case{RaidPhase::sent, RaidPhase::sent, "sent"}}) {
        for (auto [key, phase] : {std::pair{"orbisk", c.orbisk}, std::pair{"twitch", c.twitch}}) {
            PlatformRaid answer;
            answer.platform = platform_from_key(key);
            answer.target.login = "a";
            answer.phase = phase;
            answer.viewers = 3;
            provider(key).poll_answer = answer;
        }
        control_.reset();
        control().start_raids({request("orbisk", "a"), request("twitch", "a")});
        now_ += 2000;
        EXPECT_FALSE(control().tick(now_));
        const json::Value status = control().status_json();
        EXPECT_EQ(member(status, "phase"), std::string("\"") + c.phase + "\"");
        EXPECT_EQ(member(status, "viewers"), "6");
    }
}

TEST_F(RaidControlTest, ARaidNobodyConfirmsFailsAfterItsPlatformsGrace) {
    struct Case {
        const char* key;
        int64_t still_waiting_ms;
        int64_t given_up_ms;
        const char* note;
    };
    // The countdown itself is Twitch's; the service's raid is sent by the studio, so it waits
    // without a send for these cases.
    add("orbisk", std::make_shared<TestProvider>(ChatPlatform::orbisk, TestProvider::fixed(90)));
    add("twitch", std::make_shared<TestProvider>(ChatPlatform::twitch, TestProvider::fixed(90)));
    for (const Case c : {Case{"orbisk", 24000, 26000, R"("Orbisk didn't confirm the raid went out.")"},
                         Case{"twitch", 44000, 46000, R"("Twitch didn't confirm the raid went out.")"}}) {
        control_.reset();
        now_ = start_ms;
        control().start_raids({request(c.key, "a")});
        EXPECT_TRUE(control().tick(start_ms + 90000 + c.still_waiting_ms));
        EXPECT_FALSE(control().tick(start_ms + 90000 + c.given_up_ms));
        const json::Value status = control().status_json();
        EXPECT_EQ(member(status, "phase"), R"("failed")");
        EXPECT_EQ(member(status, "note"), c.note);
    }
}

TEST_F(RaidControlTest, ChatSignalsMoveTheRaidAlong) {
    control().start_raids({request("twitch", "Friend")});
    signals_.push(ChatPlatform::twitch, raid_signal_kinds::Started{"s1", "friend", start_ms + 5000});
    control().tick(now_);
    EXPECT_EQ(member(control().status_json(), "ends_at_ms"), std::to_string(start_ms + 5000));
    signals_.push(ChatPlatform::twitch, raid_signal_kinds::Launched{"s1", "FRIEND", 12});
    EXPECT_FALSE(control().tick(now_));
    const json::Value status = control().status_json();
    EXPECT_EQ(member(status, "phase"), R"("sent")");
    EXPECT_EQ(member(status, "viewers"), "12");
}

// The watcher's pass works on a copy while the platform is slow; a cancel and a new start in the
// meantime must not let that copy land on the new raid (which would send it to the old channel).
TEST_F(RaidControlTest, ASlowPassNeverWritesItsCopyOverANewRaid) {
    control().start_raids({request("orbisk", "old_channel", 20)});
    TestProvider& orbisk = provider("orbisk");
    orbisk.close_gate();
    now_ += 20000;  // due: the pass sends it, slowly
    auto pass = std::async(std::launch::async, [&] { return control().tick(now_); });
    ASSERT_TRUE(orbisk.wait_for_caller());

    EXPECT_EQ(member(control().cancel_raids(), "phase"), R"("cancelled")");
    const json::Value started = control().start_raids({request("orbisk", "new_channel", 60)});
    EXPECT_EQ(member(member_value(started, "target"), "login"), R"("new_channel")");

    orbisk.open_gate();
    pass.get();
    const json::Value status = control().status_json();
    EXPECT_EQ(member(status, "phase"), R"("counting_down")");
    EXPECT_EQ(member(member_value(status, "target"), "login"), R"("new_channel")");

    now_ += 60000;
    control().tick(now_);
    EXPECT_EQ(orbisk.sent_to, (std::vector<std::string>{"old_channel", "new_channel"}));
    EXPECT_EQ(member(member_value(control().status_json(), "target"), "login"), R"("new_channel")");
}

TEST_F(RaidControlTest, CancelAndSendNowNeedARaidCountingDown) {
    const std::string none = R"({"error":"There is no raid counting down.","kind":"refused"})";
    EXPECT_EQ(text(control().cancel_raids()), none);
    EXPECT_EQ(text(control().send_raids_now()), none);
    add("twitch", std::make_shared<TestProvider>(ChatPlatform::twitch, TestProvider::fixed(90)));
    control().start_raids({request("twitch", "a")});
    EXPECT_EQ(text(control().send_raids_now()),
              R"({"error":"Can't send it early here","kind":"unsupported"})");
    const json::Value cancelled = control().cancel_raids();
    EXPECT_EQ(member(cancelled, "phase"), R"("cancelled")");
    EXPECT_EQ(member(cancelled, "note"), R"("Raid cancelled.")");
}

TEST_F(RaidControlTest, TheRecentCheckAsksTheStudioFirstThenThePlatformsWithinItsLimit) {
    provider("orbisk").recent_answer = std::unexpected(std::string("no session"));
    EXPECT_EQ(text(control().check_recent_raid(json::Value())),
              R"({"error":"Orbisk: no session","recent":null})");
    RecentRaid seen;
    seen.platform = ChatPlatform::twitch;
    seen.target.login = "pal";
    seen.at_ms = start_ms - 3000;
    provider("twitch").recent_answer = seen;
    const json::Value from_platform = control().check_recent_raid(json::Value());
    EXPECT_EQ(member(member_value(from_platform, "recent"), "source"), R"("platform")");
    EXPECT_EQ(member(member_value(from_platform, "recent"), "seconds_ago"), "3");

    control().start_raids({request("orbisk", "friend")});
    control().send_raids_now();
    now_ += 599000;
    const json::Value from_studio = control().check_recent_raid(json::Value());
    EXPECT_EQ(member(member_value(from_studio, "recent"), "source"), R"("studio")");
    EXPECT_EQ(member(member_value(from_studio, "recent"), "login"), R"("friend")");
    now_ += 1000;
    EXPECT_EQ(member(member_value(control().check_recent_raid(json::Value()), "recent"), "login"),
              R"("pal")");

    EXPECT_EQ(text(control().check_recent_raid(*json::parse_json_value(R"({"platforms":["kick"]})"))),
              R"({"error":"Kick: Kick has no raids","recent":null})");

    now_ += 600000;  // the studio's memory no longer answers
    provider("orbisk").close_gate();  // a platform that doesn't answer in time
    EXPECT_EQ(text(control().check_recent_raid(
                  *json::parse_json_value(R"({"platforms":["orbisk"],"timeout_ms":10})"))),
              R"({"recent":null,"timed_out":true})");
    provider("orbisk").open_gate();
}

TEST_F(RaidControlTest, TheRecentCheckTakesTheFirstRaidFoundElseTheFirstPlatformsFailure) {
    using Answer = std::expected<std::optional<RecentRaid>, std::string>;
    auto raid_to = [](std::string login) {
        RecentRaid made;
        made.platform = ChatPlatform::kick;
        made.target.login = std::move(login);
        made.at_ms = start_ms;
        return Answer{made};
    };
    const Answer nothing{std::nullopt};
    struct Case {
        const char* what;
        Answer twitch;
        Answer kick;
        const char* login;  // none: no raid found
        const char* error;  // none: no error answered
    };
    const Case cases[] = {
        {"nothing, then a raid", nothing, raid_to("pal"), "pal", nullptr},
        {"a failure, then nothing", std::unexpected(std::string("offline")), nothing, nullptr,
         "Twitch: offline"},
        {"a failure, then a raid", std::unexpected(std::string("offline")), raid_to("pal"), "pal",
         nullptr},
        {"two failures: the first", std::unexpected(std::string("offline")),
         std::unexpected(std::string("no session")), nullptr, "Twitch: offline"},
        {"a raid stops the asking", raid_to("first"), std::unexpected(std::string("unasked")),
         "first", nullptr},
    };
    add("kick", std::make_shared<TestProvider>(ChatPlatform::kick));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        provider("twitch").recent_answer = c.twitch;
        provider("kick").recent_answer = c.kick;
        const json::Value answer =
            control().check_recent_raid(*json::parse_json_value(R"({"platforms":["twitch","kick"]})"));
        const json::Value* recent = answer.find("recent");
        ASSERT_NE(recent, nullptr);
        if (c.login) {
            EXPECT_EQ(member(*recent, "login"), "\"" + std::string(c.login) + "\"");
        } else {
            EXPECT_TRUE(recent->is_null()) << text(answer);
        }
        const json::Value* error = answer.find("error");
        if (c.error) {
            ASSERT_NE(error, nullptr) << text(answer);
            EXPECT_EQ(*error, json::Value(c.error));
        } else {
            EXPECT_EQ(error, nullptr) << text(answer);
        }
    }
}

}  // namespace
}  // namespace tandra::chat
