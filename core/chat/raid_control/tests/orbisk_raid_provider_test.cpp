#include <gtest/gtest.h>

#include "chat/raid_control/raid_backends.h"
#include "chat/raid_control/raid_texts.h"
#include "chat/raid_control/tests/fake_connections.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "services/orbisk/https_service_client.h"
#include "services/orbisk/testing/orbisk_test_service.h"

namespace tandra::chat {
namespace {

using orbisk::testing::OrbiskTestService;

constexpr int64_t service_now_ms = 1'800'000'000'000;

// The service's raid endpoints on the tests' HTTPS stand-in, the provider's clock fixed.
class OrbiskRaids : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { service_ = new OrbiskTestService(); }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }

    OrbiskRaids() {
        client_ = std::make_shared<orbisk::HttpsServiceClient>(
            service_->options([this] { return signed_in_ ? std::optional(orbisk::testing::test_session()) : std::nullopt; }));
        provider_ = make_orbisk_raid_provider([this] { return client_; },
                                              [this] { return chat_; }, [] { return service_now_ms; });
    }

    static void routes(
        const std::vector<std::pair<std::string, std::vector<std::pair<int, std::string>>>>& listed) {
        service_->set_routes(listed);
    }
    // The body of the last request to that line, parsed.
    static json::Value last_body(const std::string& line) {
        json::Value found;
        for (const json::Value& request : service_->requests()) {
            if (*request.find("method")->if_string() + " " + *request.find("path")->if_string() == line) {
                const json::Value* body = request.find("body");
                found = body && body->if_string() ? json::parse_json_value(*body->if_string()).value_or(json::Value())
                                                  : json::Value();
            }
        }
        return found;
    }
    static size_t count_of(const std::string& line) {
        size_t n = 0;
        for (const std::string& seen : service_->request_lines()) {
            n += seen == line;
        }
        return n;
    }
    static RaidRequest request(std::string login) {
        RaidTarget target;
        target.login = login;
        target.display_name = login;
        return RaidRequest{"orbisk", target, std::nullopt, false, 0};
    }

    static inline OrbiskTestService* service_ = nullptr;
    bool signed_in_ = true;
    std::shared_ptr<orbisk::StreamingService> client_;
    std::shared_ptr<testing::FakeConnections> chat_ = std::make_shared<testing::FakeConnections>();
    std::shared_ptr<RaidProvider> provider_;
};

TEST_F(OrbiskRaids, AStartSendsAClampedCountdownAndATrimmedMessageAndReadsTheSession) {
    routes({{"POST /api/streams/raid",
             {{200, R"({"session":{"countdownSeconds":30,"targetUsername":"Pal","targetDisplayName":"Pal D",
                        "subscriberMessage":" x ","nonSubscriberMessage":"x"}})"}}}});
    struct Case {
        std::optional<uint32_t> countdown;
        std::optional<std::string> message;
        const char* body;
    };
    for (const Case& c : {Case{5, " hi ", R"({"countdownSeconds":20,"message":"hi","target":"pal"})"},
                          Case{300, "   ", R"({"countdownSeconds":120,"target":"pal"})"},
                          Case{std::nullopt, std::nullopt, R"({"target":"pal"})"}}) {
        auto raid = provider_->start(request("pal"), c.message, c.countdown.has_value(),
                                     c.countdown.value_or(0));
        ASSERT_TRUE(raid) << raid.error().message;
        EXPECT_EQ(json::to_compact_text(last_body("POST /api/streams/raid")), c.body);
        EXPECT_EQ(raid->ends_at_ms, service_now_ms + 30000);
        EXPECT_EQ(raid->target.login, "Pal");
        EXPECT_EQ(raid->target.display_name, "Pal D");
        EXPECT_EQ(raid->message, "x");
        EXPECT_EQ(raid->message_everyone, std::nullopt);  // the same text once
        EXPECT_EQ(raid->phase, RaidPhase::counting_down);
    }
}

TEST_F(OrbiskRaids, RefusedStartsAreRefusalsUnlessTheRaidAlreadyWentOut) {
    routes({{"POST /api/streams/raid", {{409, R"({"message":"already out","code":"RAID_ALREADY_SENT"})"}}}});
    auto already = provider_->start(request("pal"), std::nullopt, false, 0);
    ASSERT_TRUE(already);
    EXPECT_EQ(already->phase, RaidPhase::sent);
    EXPECT_TRUE(already->already);
    EXPECT_EQ(already->note, "already out");

    routes({{"POST /api/streams/raid", {{400, R"({"message":"not live"})"}}}});
    EXPECT_EQ(provider_->start(request("pal"), std::nullopt, false, 0).error(),
              raid_error(RaidErrorKind::refused, "not live"));

    signed_in_ = false;
    EXPECT_EQ(provider_->start(request("pal"), std::nullopt, false, 0).error(),
              raid_error(RaidErrorKind::sign_in, "Sign in to Orbisk first"));
}

TEST_F(OrbiskRaids, AnOlderServiceRaidsThroughItsChatCommand) {
    routes({{"POST /api/streams/raid", {{404, "{}"}}},
            {"GET /api/users/me/raid-settings",
             {{200, R"({"autoSendDelaySeconds":150,"subscriberMessage":"hey"})"}}}});
    EXPECT_EQ(provider_->start(request("pal"), std::nullopt, false, 0).error().kind,
              RaidErrorKind::needs_update);

    chat_->chat_connected = true;
    chat_->chat_reply = std::unexpected(std::string("Orbisk chat didn't answer"));
    EXPECT_EQ(provider_->start(request("!!! ..."), std::nullopt, false, 0).error().kind,
              RaidErrorKind::needs_update);  // "..." is a name: sent, and no reply came
    chat_->commands.clear();
    EXPECT_EQ(provider_->start(request("@ !"), std::nullopt, false, 0).error(),
              raid_error(RaidErrorKind::refused, "Choose a channel to raid"));
    EXPECT_TRUE(chat_->commands.empty());

    chat_->chat_reply = *json::parse_json_value(R"({"success":true})");
    auto raid = provider_->start(request("@we ird!"), std::nullopt, false, 0);
    ASSERT_TRUE(raid) << raid.error().message;
    EXPECT_EQ(chat_->commands, (std::vector<std::string>{"/raid weird"}));
    EXPECT_TRUE(raid->via_chat);
    EXPECT_EQ(raid->ends_at_ms, service_now_ms + 120000);
    EXPECT_EQ(raid->message, "hey");
    EXPECT_EQ(provider_->poll(*raid)->ends_at_ms, raid->ends_at_ms);  // never polled

    const size_t deletes = count_of("DELETE /api/streams/raid");
    ASSERT_TRUE(provider_->cancel());
    EXPECT_EQ(chat_->commands.back(), "/raid cancel");
    EXPECT_EQ(count_of("DELETE /api/streams/raid"), deletes);

    chat_->chat_reply = *json::parse_json_value(R"({"alreadyRaided":true,"message":"gone already"})");
    EXPECT_EQ(provider_->start(request("pal"), std::nullopt, false, 0)->note, "gone already");
}

TEST_F(OrbiskRaids, OptionsComeFromTheSavedSettings) {
    struct Case {
        const char* settings;
        int status;
        uint32_t countdown;
        bool saveable;
        const char* message;
    };
    for (const Case& c : {Case{R"({"autoSendDelaySeconds":150,"nonSubscriberMessage":" all "})", 200, 120, true, "all"},
                          Case{R"({"autoSendDelaySeconds":-3,"subscriberMessage":"subs","nonSubscriberMessage":"all"})", 200, 90, true, "subs"},
                          Case{R"({"autoSendDelaySeconds":"soon"})", 200, 90, true, ""},
                          Case{R"({"message":"down"})", 500, 90, false, ""}}) {
        SCOPED_TRACE(c.settings);
        routes({{"GET /api/users/me/raid-settings", {{c.status, c.settings}}}});
        RaidOptions options = *provider_->options();
        EXPECT_EQ(options.countdown_seconds, c.countdown);
        EXPECT_EQ(options.message_saveable, c.saveable);
        EXPECT_EQ(options.default_message, c.message);
        EXPECT_TRUE(options.send_now_supported);
    }
}

TEST_F(OrbiskRaids, PollsAndSendsReadTheServicesOutcome) {
    PlatformRaid raid;
    raid.target.login = "pal";
    raid.ends_at_ms = service_now_ms;
    struct Case {
        const char* answer;
        RaidPhase phase;
        std::optional<uint64_t> viewers;
        std::optional<std::string> note;
    };
    for (const Case& c : {Case{R"({"session":{"targetUsername":"PAL"},"last":null})", RaidPhase::counting_down, {}, {}},
                          Case{R"({"session":null,"last":{"targetUsername":"Pal","status":"launched","viewerCount":40}})", RaidPhase::sent, 40, {}},
                          Case{R"({"session":null,"last":{"targetUsername":"pal","status":"cancelled","reason":"offline"}})", RaidPhase::cancelled, {}, "offline"},
                          Case{R"({"session":null,"last":{"targetUsername":"other","status":"launched"}})", RaidPhase::counting_down, {}, {}}}) {
        SCOPED_TRACE(c.answer);
        routes({{"GET /api/streams/raid", {{200, c.answer}}}});
        PlatformRaid polled = *provider_->poll(raid);
        EXPECT_EQ(polled.phase, c.phase);
        EXPECT_EQ(polled.viewers, c.viewers);
        EXPECT_EQ(polled.note, c.note);
    }
    routes({{"POST /api/streams/raid/launch", {{200, R"({"outcome":{"status":"launched","viewerCount":9}})"}}}});
    EXPECT_EQ(provider_->send_now(raid)->viewers, 9u);
    routes({{"POST /api/streams/raid/launch", {{403, R"({"message":"blocked here","code":"RAID_BLOCKED"})"}}}});
    PlatformRaid blocked = *provider_->send_now(raid);
    EXPECT_EQ(blocked.phase, RaidPhase::failed);
    EXPECT_EQ(blocked.note, "blocked here");
}

TEST_F(OrbiskRaids, TheLastRaidCountsForFifteenMinutes) {
    for (const auto& [ago, reported] : {std::pair{900000, true}, std::pair{900001, false}}) {
        routes({{"GET /api/streams/raid",
                 {{200, R"({"last":{"targetUsername":"pal","status":"launched","at":)" +
                            std::to_string(service_now_ms - ago) + "}}"}}}});
        auto recent = provider_->recent();
        ASSERT_TRUE(recent);
        EXPECT_EQ(recent->has_value(), reported) << ago;
    }
}

TEST_F(OrbiskRaids, TargetsLeaveOutTheOwnChannelAndComeByViewersThenName) {
    routes({{"GET /api/streams/raid-targets",
             {{200, R"({"streams":[{"username":"b","displayName":"beta","viewerCount":5},
                                   {"username":"TESS TESTER","viewerCount":99},
                                   {"username":"a","displayName":"Alpha","viewerCount":5},
                                   {"username":"c","viewerCount":8,"category":"Chess"}]})"}}}});
    std::vector<std::string> logins;
    const auto found = provider_->search("");
    ASSERT_TRUE(found);
    for (const RaidTarget& target : *found) {
        logins.push_back(target.login);
    }
    EXPECT_EQ(logins, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(provider_->search(" chess ")->size(), 1u);
}

}  // namespace
}  // namespace tandra::chat
