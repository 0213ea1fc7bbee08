#include <gtest/gtest.h>

#include "chat/chat_bus.h"
#include "chat/kick/kick_chat.h"
#include "chat/kick/kick_send_worker.h"
#include "chat/kick/kick_supervisor.h"
#include "chat/kick/tests/kick_double.h"
#include "chat/workers/tests/api_stand_in.h"
#include "chat/workers/worker_thread.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

using namespace kick_commands;
using namespace kick_session_ends;

constexpr const char* kick_user =
    R"("GET /public/v1/users": [200, "{\"data\":[{\"user_id\":77,\"name\":\"me\"}]}"])";

class KickWorkers : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new testing::ApiStandIn(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(server_->port(), 0);
        server_->forget_requests();
        client_ = std::make_shared<testing::ScriptedKickClient>(server_->origin(), server_->road(),
                                                                "tok");
    }
    static void routes(const std::string& more) {
        server_->set_routes("{" + std::string(kick_user) + (more.empty() ? "" : ", " + more) + "}");
    }

    void send(std::vector<KickCommand> commands) {
        auto [sender, receiver] = make_channel<KickCommand>(64);
        auto worker = start_worker_thread(kick_send_thread, [&, r = std::move(receiver)]() mutable {
            run_kick_send_worker(std::move(r), "chan", bus_, client_);
        });
        ASSERT_TRUE(worker.has_value());
        for (KickCommand& command : commands) {
            ASSERT_TRUE(sender.try_send(std::move(command)));
        }
        { auto gone = std::move(sender); }
        EXPECT_FALSE(worker->join().failed());
    }
    std::vector<std::string> notices() const {
        std::vector<std::string> texts;
        for (const ChatEvent& event : bus_->history_snapshot().events) {
            if (event.kind == ChatEventKind::system) {
                texts.push_back(event.text);
            }
        }
        return texts;
    }
    std::vector<std::string> bodies(const std::string& path) const {
        std::vector<std::string> seen;
        for (const auto& request : server_->requests()) {
            if (request.path == path) {
                seen.push_back(request.method + " " + request.body);
            }
        }
        return seen;
    }

    // Runs the supervisor to its end, noting its pauses and the bus's Kick states.
    std::vector<long> supervise() {
        std::vector<long> pauses;
        KickSupervision how;
        how.pause = [&](const StopFlag&, std::chrono::milliseconds wait) {
            pauses.push_back(static_cast<long>(wait.count() / 1000));
        };
        how.start_extras = [&](std::string, std::shared_ptr<ChatBus>, StopFlag,
                               std::shared_ptr<KickClient>) { ++extras_started_; };
        run_kick_chat_supervisor("chan", bus_, make_stop_flag(), client_, std::move(how));
        return pauses;
    }

    static inline testing::ApiStandIn* server_ = nullptr;
    std::shared_ptr<ChatBus> bus_ = std::make_shared<ChatBus>();
    std::shared_ptr<testing::ScriptedKickClient> client_;
    int extras_started_ = 0;
};

TEST_F(KickWorkers, CommandsBecomeTheirRequestsWithTheOwnIdAndOptionalMembersLeftOut) {
    routes(R"("POST /public/v1/chat": [200, "{\"data\":{\"is_sent\":true}}"],
              "POST /public/v1/moderation/bans": [200, "{}"],
              "DELETE /public/v1/moderation/bans": [200, "{}"])");
    send({Send{"hi", std::nullopt}, Send{"re", "m1"}, Ban{123, 10}, Ban{124, std::nullopt},
          Unban{5}});
    EXPECT_EQ(bodies("/public/v1/chat"),
              (std::vector<std::string>{
                  R"(POST {"broadcaster_user_id":77,"content":"hi","type":"user"})",
                  R"(POST {"broadcaster_user_id":77,"content":"re","reply_to_message_id":"m1","type":"user"})"}));
    EXPECT_EQ(bodies("/public/v1/moderation/bans"),
              (std::vector<std::string>{R"(POST {"broadcaster_user_id":77,"duration":10,"user_id":123})",
                                        R"(POST {"broadcaster_user_id":77,"user_id":124})",
                                        R"(DELETE {"broadcaster_user_id":77,"user_id":5})"}));
    EXPECT_EQ(testing::seen_header(server_->requests().back(), "authorization"), "Bearer tok");
    EXPECT_TRUE(notices().empty());
}

TEST_F(KickWorkers, ABanMarksTheUsersMessagesAndADeleteTheFilteredId) {
    routes(R"("POST /public/v1/moderation/bans": [200, "{}"],
              "DELETE /public/v1/chat/ab_c-1": [204, ""])");
    for (auto [id, author] : {std::pair{"ab_c-1", "9"}, {"m2", "123"}, {"m3", "8"}}) {
        ChatEvent event;
        event.platform = ChatPlatform::kick;
        event.channel = "chan";
        event.native_id = id;
        event.author = ChatAuthor{};
        event.author->id = author;
        bus_->publish_chat_event(event);
    }
    send({DeleteMessage{"ab_c/-1"}, Ban{123, std::nullopt}});
    for (const ChatEvent& event : bus_->history_snapshot().events) {
        EXPECT_EQ(std::holds_alternative<chat_states::Live>(event.state), event.native_id == "m3")
            << *event.native_id;
    }
}

TEST_F(KickWorkers, FailuresAreNoticedWithTheActionWord) {
    server_->set_routes(R"({"GET /public/v1/users": [200, "{\"data\":[]}"],
        "POST /public/v1/chat": [200, "{\"data\":{\"is_sent\":false}}"],
        "DELETE /public/v1/chat/x": [403, "{\"message\":\"Forbidden\"}"]})");
    send({Ban{1, 5}, DeleteMessage{"x"}});
    routes(R"("POST /public/v1/chat": [200, "{\"data\":{\"is_sent\":false}}"])");
    client_ = std::make_shared<testing::ScriptedKickClient>(server_->origin(), server_->road(), "t");
    send({Send{"hi", std::nullopt}});
    EXPECT_EQ(notices(), (std::vector<std::string>{
                             "Kick: couldn't time them out. Kick didn't say who's signed in",
                             "Kick: couldn't delete that message. Kick didn't allow that (Forbidden)",
                             "Kick: couldn't send that. Kick didn't post it"}));
}

TEST_F(KickWorkers, PassingFaultsWaitAGrowingDelayAndReconnectNowResetsIt) {
    routes("");
    for (int i = 0; i < 7; ++i) {
        client_->sessions.push_back(Failed{"dropped", false});
    }
    client_->sessions.push_back(ReconnectNow{});
    client_->sessions.push_back(Failed{"dropped", false});
    client_->sessions.push_back(Failed{"restart", true});
    EXPECT_EQ(supervise(), (std::vector<long>{1, 2, 4, 8, 16, 30, 30, 1, 1}));
    EXPECT_EQ(extras_started_, 1);
    const auto states = bus_->connections_snapshot();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<connections::Connecting>(states[0].second));
}

TEST_F(KickWorkers, TheFirstPhaseRetriesUntilItWorksAndIsNeverRunAgain) {
    routes("");
    client_->subscriptions = {KickStep{KickStepKind::signed_out, "Sign in to Kick again"},
                              KickStep{KickStepKind::retry, "Kick is busy"}};
    client_->sessions = {Unauthorized{}, Unauthorized{}, Unauthorized{}};
    client_->refreshes = {KickStep{KickStepKind::done, ""},
                          KickStep{KickStepKind::signed_out, "Signed out of Kick"},
                          KickStep{KickStepKind::retry, "later"}};
    EXPECT_EQ(supervise(), (std::vector<long>{60, 1, 60, 2}));
    EXPECT_EQ(extras_started_, 1);
    std::vector<std::string> subscription_calls;
    for (const std::string& call : client_->calls) {
        if (call == "subscriptions") {
            subscription_calls.push_back(call);
        }
    }
    EXPECT_EQ(subscription_calls.size(), 3u);
    EXPECT_EQ(client_->calls.back(), "session tok");
}

TEST_F(KickWorkers, ExtrasLoadEmotesFindTheChatRoomAndRunItsFeed) {
    routes(R"("GET /public/v1/channels": [200, "{\"data\":[{\"slug\":\"my-chan\"}]}"])");
    client_->chatroom = 4242;
    run_kick_extras("chan", bus_, make_stop_flag(), client_);
    EXPECT_EQ(client_->calls, (std::vector<std::string>{"emotes chan 77", "chatroom my-chan",
                                                        "feed 4242"}));
    client_->calls.clear();
    routes(R"("GET /public/v1/channels": [200, "{\"data\":[{}]}"])");
    run_kick_extras("chan", bus_, make_stop_flag(), client_);
    EXPECT_EQ(client_->calls, (std::vector<std::string>{"emotes chan 77"}));
    EXPECT_TRUE(bus_->history_snapshot().events.empty());
}

}  // namespace
}  // namespace tandra::chat

namespace tandra::chat {
namespace {

TEST_F(KickWorkers, StoppingTheChatEndsTheSupervisorDuringItsWait) {
    routes("");
    client_->sessions = {kick_session_ends::Failed{"dropped", false}};
    KickChatHandle chat = start_kick_chat("chan", bus_, client_);
    ASSERT_TRUE(chat.supervisor.has_value());
    ASSERT_TRUE(poll_until([&] {
        const auto states = bus_->connections_snapshot();
        return !states.empty() &&
               states[0].second == Connection(connections::Retrying{"dropped"});
    }));
    EXPECT_TRUE(stop_kick_chat(chat, hang_limit));
    EXPECT_EQ(bus_->connections_snapshot().at(0).second,
              Connection(connections::Retrying{"dropped"}));

    KickChatHandle never{Sender<KickCommand>(), make_stop_flag(), std::nullopt, std::nullopt};
    EXPECT_TRUE(stop_kick_chat(never, std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace tandra::chat
