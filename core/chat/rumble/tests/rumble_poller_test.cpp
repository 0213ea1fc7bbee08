#include <gtest/gtest.h>

#include <thread>

#include "chat/chat_bus.h"
#include "chat/rumble/rumble_poller.h"
#include "chat/workers/tests/api_stand_in.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

TEST(RumbleRetryAfter, OnlyAWholeNumberOfSecondsCountsHeldToFiveToThreeHundred) {
    const std::pair<std::optional<std::string>, long> cases[] = {
        {"120", 120}, {"2", 5},     {"999", 300}, {" 45 ", 45},    {"+45", 45},
        {"-5", 30},   {"45s", 30},  {"Wed, 21 Oct 2015 07:28:00 GMT", 30},
        {std::nullopt, 30}, {"", 30}, {"99999999999999999999999", 300}, {"4\x01" "5", 30},
    };
    for (const auto& [header, wait] : cases) {
        EXPECT_EQ(rumble_retry_after(header).count(), wait) << header.value_or("(none)");
    }
}

TEST(RumbleAnswers, TheFirstLiveStreamGivesTheViewerCountAndTheHostHidesTheKey) {
    const std::pair<const char*, std::optional<uint64_t>> cases[] = {
        {R"({"livestreams":[{"is_live":false,"watching_now":9},{"is_live":true,"watching_now":4}]})", 4},
        {R"({"livestreams":[{"is_live":true,"watching_now":-1},{"is_live":true,"watching_now":4}]})",
         std::nullopt},
        {R"({"livestreams":[]})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& [text, count] : cases) {
        EXPECT_EQ(rumble_viewer_count(*json::parse_json_value(text)), count) << text;
    }
    EXPECT_EQ(url_host("https://rumble.com/-livestream-api/get-data?key=SECRET"), "rumble.com");
    EXPECT_EQ(url_host("rumble.com?key=x"), "rumble.com");
    const std::string url = "https://rumble.com/-livestream-api/get-data?key=SECRET";
    EXPECT_EQ(without_secret_address("Could not reach " + url + " (twice: " + url + ")", url),
              "Could not reach rumble.com (twice: rumble.com)");
}

class RumblePoller : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new testing::ApiStandIn(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(server_->port(), 0);
        server_->forget_requests();
    }

    // Answers the polls in turn (the last one for every poll after it) and stops after `polls`;
    // gives the pauses taken, in seconds, and the states the bus showed after each poll.
    struct Run {
        std::vector<long> pauses;
        std::vector<Connection> states;
    };
    Run poll(const std::vector<std::string>& answers, size_t polls) {
        Run run;
        RumbleWorkerInput input;
        input.api_url = server_->origin() + "/-livestream-api/get-data?key=SECRET";
        input.channel = "chan";
        input.bus = bus_;
        input.stop = make_stop_flag();
        input.road = server_->road();
        input.read_events = [](const json::Value& answer, const std::string& channel) {
            std::vector<ChatEvent> events;
            for (const json::Value& line : array_at_or_none(answer)) {
                ChatEvent event;
                event.platform = ChatPlatform::rumble;
                event.channel = channel;
                event.text = *line.if_string();
                events.push_back(event);
            }
            return events;
        };
        size_t round = 0;
        server_->set_routes(route(answers.at(0)));
        input.pause = [&](const StopFlag& stop, std::chrono::milliseconds wait) {
            run.pauses.push_back(static_cast<long>(wait.count() / 1000));
            const auto states = bus_->connections_snapshot();
            run.states.push_back(states.at(0).second);
            if (++round == polls) {
                stop->store(true);
                return;
            }
            server_->set_routes(route(answers.at(std::min(round, answers.size() - 1))));
        };
        run_rumble_poller(std::move(input));
        return run;
    }
    static std::string route(const std::string& answer) {
        return R"({"GET /-livestream-api/get-data?key=SECRET": )" + answer + "}";
    }
    static const json::Array& array_at_or_none(const json::Value& answer) {
        static const json::Array none;
        const json::Value* lines = answer.find("lines");
        return lines != nullptr && lines->if_array() ? *lines->if_array() : none;
    }

    static inline testing::ApiStandIn* server_ = nullptr;
    std::shared_ptr<ChatBus> bus_ = std::make_shared<ChatBus>();
};

TEST_F(RumblePoller, FailuresBackOffFromTwelveToSixtyAndAGoodAnswerResetsTheCadence) {
    const std::string good = R"([200, "{\"lines\":[\"hi\"],\"livestreams\":[{\"is_live\":true,\"watching_now\":12}]}"])";
    const Run run = poll({R"([503, ""])", R"([503, ""])", R"([503, ""])", R"([503, ""])",
                          R"([503, ""])", good, R"([502, ""])"},
                         7);
    EXPECT_EQ(run.pauses, (std::vector<long>{12, 24, 48, 60, 60, 6, 12}));
    EXPECT_EQ(run.states[0], Connection(connections::Retrying{
                                 "api.example.com:" + std::to_string(server_->port()) +
                                 " answered 503"}));
    EXPECT_EQ(run.states[5], Connection(connections::Live{}));
    EXPECT_EQ(bus_->viewer_counts_snapshot(),
              (std::vector<std::pair<std::string, uint64_t>>{{"rumble", 12}}));
    ASSERT_FALSE(bus_->history_snapshot().events.empty());
    EXPECT_EQ(bus_->history_snapshot().events.back().text, "hi");
    const auto seen = server_->requests();
    EXPECT_EQ(testing::seen_header(seen.at(0), "user-agent"),
              "Mozilla/5.0 (compatible; TandraStudio/1.0)");
    EXPECT_EQ(testing::seen_header(seen.at(0), "accept"), "application/json");
}

TEST_F(RumblePoller, RefusalsSlowDownsAndUnreadableAnswersKeepTheBackOff) {
    const Run run = poll({R"([503, ""])", R"([401, ""])", R"([429, "", {"Retry-After": "120"}])",
                          R"([429, ""])", R"([200, "<html>"])", R"([503, "", {"Retry-After": "2"}])",
                          R"([200, "{}"])"},
                         7);
    EXPECT_EQ(run.pauses, (std::vector<long>{12, 60, 120, 30, 6, 24, 6}));
    EXPECT_EQ(run.states[1], Connection(connections::Stopped{std::string(rumble_refused_text)}));
    EXPECT_EQ(run.states[3],
              Connection(connections::Retrying{"Rumble asked to slow down; again in 30 s"}));
    const auto* unreadable = std::get_if<connections::Retrying>(&run.states[4]);
    ASSERT_NE(unreadable, nullptr);
    EXPECT_TRUE(unreadable->why.starts_with("Rumble's answer wasn't readable: "));
    EXPECT_EQ(run.states[6], Connection(connections::Live{}));
    EXPECT_TRUE(bus_->viewer_counts_snapshot().empty());  // no live stream: no count
}

TEST_F(RumblePoller, ATransportFailureShowsOnlyTheHostOfTheSecretAddress) {
    RumbleWorkerInput input;
    input.api_url = "https://closed.example.com:1/-livestream-api/get-data?key=SECRET";
    input.road.resolve = {"closed.example.com:1:127.0.0.1"};
    input.bus = bus_;
    input.stop = make_stop_flag();
    input.pause = [](const StopFlag& stop, std::chrono::milliseconds) { stop->store(true); };
    run_rumble_poller(std::move(input));
    const auto states = bus_->connections_snapshot();
    const auto* retrying = std::get_if<connections::Retrying>(&states.at(0).second);
    ASSERT_NE(retrying, nullptr);
    EXPECT_EQ(retrying->why.find("SECRET"), std::string::npos) << retrying->why;
}

TEST_F(RumblePoller, DroppingTheChatStopsItsWorkerDuringALongWait) {
    server_->set_routes(route(R"([401, ""])"));
    {
        RumbleChat chat(server_->origin() + "/-livestream-api/get-data?key=SECRET", "chan", bus_,
                        {}, server_->road());
        ASSERT_TRUE(chat.running());
        ASSERT_TRUE(poll_until([&] {
            const auto states = bus_->connections_snapshot();
            return !states.empty() &&
                   std::holds_alternative<connections::Stopped>(states[0].second);
        }));
    }  // the worker is in its minute's wait: the drop returns once it has ended
    EXPECT_TRUE(std::holds_alternative<connections::Stopped>(
        bus_->connections_snapshot().at(0).second));
}

}  // namespace
}  // namespace tandra::chat
