#include <gtest/gtest.h>

#include <atomic>

#include "chat/chat_bus.h"
#include "chat/orbisk/orbisk_chat.h"
#include "chat/orbisk/orbisk_chat_workers.h"
#include "chat/workers/tests/api_stand_in.h"
#include "json/write.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

using namespace orbisk_commands;

class OrbiskChat : public ::testing::Test {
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
    std::vector<std::string> notices() const {
        std::vector<std::string> texts;
        for (const ChatEvent& event : bus_->history_snapshot().events) {
            if (event.kind == ChatEventKind::system) {
                texts.push_back(event.text);
            }
        }
        return texts;
    }
    static OrbiskCredentialsSource signed_in(bool in) {
        return std::make_shared<std::function<std::optional<OrbiskCredentials>()>>(
            [in]() -> std::optional<OrbiskCredentials> {
                if (!in) {
                    return std::nullopt;
                }
                return OrbiskCredentials{"tok", "my-chan"};
            });
    }
    Connection orbisk_state() const {
        const auto states = bus_->connections_snapshot();
        return states.empty() ? Connection{} : states.at(0).second;
    }

    static inline testing::ApiStandIn* server_ = nullptr;
    std::shared_ptr<ChatBus> bus_ = std::make_shared<ChatBus>();
};

TEST_F(OrbiskChat, DeletionsAnswerNothingOrWhyNot) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {R"([204, ""])", std::nullopt},
        {R"([403, ""])", "status 403"},
        {R"([400, "{\"message\":\"Not yours\"}"])", "Not yours"},
    };
    for (const auto& [answer, result] : cases) {
        server_->set_routes(std::string(R"({"POST /api/chat/channels/my-chan/moderate": )") +
                            answer + "}");
        EXPECT_EQ(delete_orbisk_message(server_->origin() + "///", "tok", "my-chan", "m 1",
                                        server_->road()),
                  result)
            << answer;
    }
    const auto seen = server_->requests().at(0);
    EXPECT_EQ(seen.path, "/api/chat/channels/my-chan/moderate");
    EXPECT_EQ(seen.body, R"({"action":"delete","messageId":"m 1"})");
    EXPECT_EQ(testing::seen_header(seen, "authorization"), "Bearer tok");
    server_->set_routes(R"({"POST /api/chat/channels/a%2F..%2Fb/moderate": [204, ""]})");
    EXPECT_EQ(delete_orbisk_message(server_->origin(), "tok", "a/../b", "m", server_->road()),
              std::nullopt);
}

TEST_F(OrbiskChat, TheChannelIdAnswerMustHoldATextId) {
    const std::pair<const char*, std::string> cases[] = {
        {R"([200, "{\"id\":\"c-9\"}"])", "c-9"},
        {R"([200, "{\"id\":42}"])", "no id in the answer"},
        {R"([401, "{\"message\":\"expired\"}"])", "expired"},
        {R"([503, "{}"])", "status 503"},
    };
    for (const auto& [answer, text] : cases) {
        server_->set_routes(std::string(R"({"GET /api/users/me": )") + answer + "}");
        auto id = learn_orbisk_channel_id(server_->origin(), "tok", server_->road());
        EXPECT_EQ(id ? *id : id.error(), text) << answer;
    }
    server_->set_routes(R"({"GET /api/users/me": [500, "<html>oops</html>"]})");
    auto html = learn_orbisk_channel_id(server_->origin(), "tok", server_->road());
    ASSERT_FALSE(html.has_value());
    EXPECT_FALSE(html.error().empty());
    EXPECT_NE(html.error(), "status 500");
}

TEST_F(OrbiskChat, TheChannelIdWorkerAsksAgainAfterGrowingPausesUntilItLearnsTheId) {
    server_->set_routes(R"({"GET /api/users/me": [503, "{}"]})");
    auto slot = std::make_shared<ChannelIdSlot>();
    int pauses = 0;
    ::testing::internal::CaptureStderr();
    channel_id_worker(server_->origin(), "tok", make_stop_flag(), slot, server_->road(),
                      [&](const StopFlag&, std::chrono::milliseconds) {
                          if (++pauses == 6) {
                              server_->set_routes(R"({"GET /api/users/me": [200, "{\"id\":\"c1\"}"]})");
                          }
                      });
    const std::string lines = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(slot->id, "c1");
    std::string expected;
    for (int s : {2, 4, 8, 16, 30, 30}) {
        expected += "tandra: Orbisk chat: couldn't learn the channel's id yet (status 503); asking "
                    "again in " + std::to_string(s) + "s\n";
    }
    EXPECT_EQ(lines, expected);
}

TEST_F(OrbiskChat, NobodySignedInDropsTheWaitingCommandsWithOneNotice) {
    auto [sender, receiver] = make_channel<OrbiskChatCommand>(16);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(sender.try_send(Say{"hi", std::nullopt}));
    }
    OrbiskWorkerContext context{std::move(receiver), server_->origin(), make_stop_flag(),
                                signed_in(false), bus_, {}};
    std::vector<long> waits;
    context.pause = [&](const StopFlag& stop, std::chrono::milliseconds wait) {
        waits.push_back(static_cast<long>(wait.count()));
        if (waits.size() == 2) {
            stop->store(true);
        }
    };
    run_orbisk_chat_worker(std::move(context));
    EXPECT_EQ(notices(), (std::vector<std::string>{std::string(orbisk_not_sent_text)}));
    EXPECT_EQ(waits, (std::vector<long>{3000, 3000}));
    EXPECT_EQ(orbisk_state(), Connection(connections::Stopped{std::string(orbisk_sign_in_text)}));
}

TEST_F(OrbiskChat, FailedConnectionsAreRetriedAfterGrowingPausesAndAStopEndsTheWorker) {
    auto [sender, receiver] = make_channel<OrbiskChatCommand>(16);
    int connections = 0;
    OrbiskConnector connector;
    connector.run_connection = [&](const std::string& base, const std::string& token,
                                   const std::string& channel, ChatBus&,
                                   OrbiskWorkerContext&) -> std::optional<std::string> {
        EXPECT_EQ(base + " " + token + " " + channel, server_->origin() + " tok my-chan");
        if (++connections == 8) {
            return std::nullopt;  // ended by the stop flag
        }
        return "dropped";
    };
    OrbiskWorkerContext context{std::move(receiver), server_->origin(), make_stop_flag(),
                                signed_in(true), bus_, connector};
    std::vector<long> waits;
    context.pause = [&](const StopFlag&, std::chrono::milliseconds wait) {
        waits.push_back(static_cast<long>(wait.count() / 1000));
        EXPECT_EQ(orbisk_state(), Connection(connections::Retrying{"dropped"}));
    };
    run_orbisk_chat_worker(std::move(context));
    EXPECT_EQ(waits, (std::vector<long>{1, 2, 4, 8, 16, 30, 30}));
}

TEST_F(OrbiskChat, SettingTheStopFlagEndsTheWorkerDuringAPause) {
    OrbiskConnector connector;
    connector.run_connection = [](const std::string&, const std::string&, const std::string&,
                                  ChatBus&, OrbiskWorkerContext&) -> std::optional<std::string> {
        return "dropped";
    };
    OrbiskChatHandle handle = start_orbisk_chat(server_->origin(), signed_in(true), bus_, connector);
    ASSERT_TRUE(handle.worker.has_value());
    ASSERT_TRUE(poll_until([&] { return orbisk_state() == Connection(connections::Retrying{"dropped"}); }));
    handle.stop->store(true);
    std::atomic<bool> joined{false};
    std::thread joiner([&] {
        handle.worker->join();
        joined = true;
    });
    EXPECT_TRUE(poll_until([&] { return joined.load(); }));
    joiner.join();
    send_orbisk_message(handle, "after the end", std::nullopt);  // dropped without a report
}

TEST_F(OrbiskChat, UnsentMessagesAreHeldWithOneNoticePerConnection) {
    std::vector<WaitingCommand> waiting;
    bool told = false;
    hold_unsent_message(*bus_, "my-chan", waiting, told, Say{"one", std::nullopt});
    hold_unsent_message(*bus_, "my-chan", waiting, told, Say{"two", std::nullopt});
    EXPECT_EQ(waiting.size(), 2u);
    EXPECT_EQ(notices(), (std::vector<std::string>{std::string(orbisk_waiting_text)}));
}

TEST_F(OrbiskChat, AFailedDeleteJobIsNoticedInTheChannel) {
    server_->set_routes(R"({"POST /api/chat/channels/my-chan/moderate": [403, ""]})");
    delete_message_worker({server_->origin(), "tok", "my-chan", "m1", bus_, server_->road()});
    server_->set_routes(R"({"POST /api/chat/channels/my-chan/moderate": [204, ""]})");
    delete_message_worker({server_->origin(), "tok", "my-chan", "m2", bus_, server_->road()});
    EXPECT_EQ(notices(), (std::vector<std::string>{"Couldn't delete that message: status 403"}));
    EXPECT_EQ(bus_->history_snapshot().events.at(0).channel, "my-chan");
}

class OrbiskCommands : public OrbiskChat {
  protected:
    // A handle whose queue the test reads itself.
    OrbiskChatHandle handle(bool signed_in_now = true) {
        auto [sender, receiver] = make_channel<OrbiskChatCommand>(64);
        receiver_ = std::move(receiver);
        return {std::move(sender), server_->origin(), make_stop_flag(), signed_in(signed_in_now),
                std::nullopt, server_->road()};
    }
    std::vector<std::string> queued() {
        std::vector<std::string> texts;
        while (auto command = receiver_.try_recv()) {
            if (const auto* say = std::get_if<Say>(&*command)) {
                texts.push_back(say->text);
            } else if (const auto* emit = std::get_if<Emit>(&*command)) {
                texts.push_back(emit->event + " " + json::to_compact_text(emit->payload));
            } else {
                texts.push_back("delete " + std::get<Delete>(*command).native_id);
            }
        }
        return texts;
    }
    Receiver<OrbiskChatCommand> receiver_;
};

TEST_F(OrbiskCommands, ModerationCleansTheNameAndBoundsTheTimeOut) {
    OrbiskChatHandle h = handle();
    moderate_orbisk_user(h, "bob", 0, 0);
    moderate_orbisk_user(h, "bob", 0, 2000000);
    moderate_orbisk_user(h, "@bo.b!", 1, 0);
    moderate_orbisk_user(h, "Zoë_-9", 7, 0);
    moderate_orbisk_user(h, "@.!", 1, 0);
    clear_orbisk_chat(h);
    EXPECT_EQ(queued(), (std::vector<std::string>{"/timeout bob 1", "/timeout bob 1209600",
                                                  "/ban bob", "/unban Zoë_-9", "/clear"}));
}

TEST_F(OrbiskCommands, PinsNeedAnIdAndAnAuthorAndUnpinSendsAnEmptyObject) {
    OrbiskChatHandle h = handle();
    ChatEvent event;
    event.native_id = "m1";
    event.text = "hello";
    pin_orbisk_message(h, event);  // no author: nothing
    event.author = ChatAuthor{};
    event.author->id = "u1";
    event.author->login = "bob";
    event.author->color = "#FF0000";
    pin_orbisk_message(h, event);
    unpin_orbisk_message(h);
    queue_orbisk_message_delete(h, "m2");
    EXPECT_EQ(queued(),
              (std::vector<std::string>{
                  R"(pinMessage {"content":"hello","messageId":"m1","senderAccentColor":"#FF0000","senderAvatarUrl":null,"senderDisplayName":"bob","senderUserId":"u1","senderUsername":"bob"})",
                  "unpinMessage {}", "delete m2"}));
    EXPECT_TRUE(emit_orbisk_event(h.sender, "x", json::Value(json::Object{})));
    receiver_ = Receiver<OrbiskChatCommand>();
    EXPECT_FALSE(emit_orbisk_event(h.sender, "x", json::Value(json::Object{})));
}

TEST_F(OrbiskCommands, DeletingAtOnceChecksTheIdAndTheSignInFirst) {
    server_->set_routes(R"({"POST /api/chat/channels/my-chan/moderate": [204, ""]})");
    EXPECT_EQ(delete_orbisk_message_now(handle(false), "   "), "can't delete that");
    EXPECT_EQ(delete_orbisk_message_now(handle(false), "m1"), "Sign in to Orbisk to delete messages");
    EXPECT_TRUE(server_->requests().empty());
    EXPECT_EQ(delete_orbisk_message_now(handle(true), "m1"), std::nullopt);
}

}  // namespace
}  // namespace tandra::chat
