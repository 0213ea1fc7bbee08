#include <gtest/gtest.h>

#include <thread>

#include "chat/chat_bus.h"
#include "chat/twitch_api/tests/twitch_stand_in.h"
#include "chat/twitch_api/twitch_send_worker.h"
#include "chat/workers/worker_thread.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

using namespace twitch_commands;

class TwitchSendWorker : public testing::TwitchSuite {
  protected:
    // Runs the commands through a worker and waits for it to end with the queue.
    void run(std::vector<TwitchCommand> commands) {
        auto [sender, receiver] = make_channel<TwitchCommand>(64);
        auto worker = start_worker_thread(twitch_send_thread, [&, r = std::move(receiver)]() mutable {
            run_twitch_send_worker(std::move(r), "chan", bus_, client());
        });
        ASSERT_TRUE(worker.has_value());
        for (TwitchCommand& command : commands) {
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
    ChatEvent message(std::string id, std::string author) {
        ChatEvent event;
        event.platform = ChatPlatform::twitch;
        event.channel = "chan";
        event.native_id = std::move(id);
        event.author = ChatAuthor{};
        event.author->id = std::move(author);
        event.text = "hi";
        return event;
    }
    bool deleted(const std::string& id) const {
        for (const ChatEvent& event : bus_->history_snapshot().events) {
            if (event.native_id == id) {
                return !std::holds_alternative<chat_states::Live>(event.state);
            }
        }
        return false;
    }

    std::shared_ptr<ChatBus> bus_ = std::make_shared<ChatBus>();
};

TEST_F(TwitchSendWorker, SendsBodiesAsTheTableSaysAndDropsTheReplyMemberWhenThereIsNone) {
    routes(R"("POST /api/helix/chat/messages": [200, "{\"data\":[{\"is_sent\":true}]}"],
              "POST /api/helix/moderation/bans?broadcaster_id=111&moderator_id=111": [200, "{}"])");
    run({Send{"hello", std::nullopt}, Send{"re", "p1"}, Ban{"42", 600}, Ban{"43", std::nullopt}});
    std::vector<std::string> bodies;
    for (const auto& seen : server_->requests()) {
        if (seen.path.starts_with("/api/")) {
            bodies.push_back(seen.body);
        }
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{
                          R"({"broadcaster_id":"111","message":"hello","sender_id":"111"})",
                          R"({"broadcaster_id":"111","message":"re","reply_parent_message_id":"p1","sender_id":"111"})",
                          R"({"data":{"duration":600,"user_id":"42"}})",
                          R"({"data":{"user_id":"43"}})"}));
    EXPECT_TRUE(notices().empty());
}

TEST_F(TwitchSendWorker, FailuresBecomeOneNoticeEachWithTheActionWord) {
    routes(R"("POST /api/helix/chat/messages": [200, "{\"data\":[{\"is_sent\":false,\"drop_reason\":{\"message\":\"too fast\"}}]}"],
              "POST /api/helix/moderation/bans?broadcaster_id=111&moderator_id=111": [500, "{}"],
              "DELETE /api/helix/moderation/chat?broadcaster_id=111&moderator_id=111": [403, "{}"])");
    run({Send{"x", std::nullopt}, Ban{"42", 60}, Ban{"42", std::nullopt}, ClearChat{}});
    EXPECT_EQ(notices(), (std::vector<std::string>{
                             "Twitch: couldn't send that. Twitch dropped it: too fast",
                             "Twitch: couldn't time them out. Twitch said 500",
                             "Twitch: couldn't ban them. Twitch said 500",
                             "Twitch: couldn't clear the chat. Twitch didn't allow that"}));
}

TEST_F(TwitchSendWorker, AnUnsentMessageWithoutAReasonAndAMissingSignInAreNoticed) {
    routes(R"("POST /api/helix/chat/messages": [200, "{\"data\":[{\"is_sent\":false}]}"])");
    run({Send{"x", std::nullopt}});
    server_->set_routes(R"({"GET /id/oauth2/validate": [500, "{}"]})");
    run({Unban{"1"}});
    EXPECT_EQ(notices(), (std::vector<std::string>{
                             "Twitch: couldn't send that. Twitch didn't post it",
                             "Twitch: couldn't unban them. Twitch said 500"}));
}

TEST_F(TwitchSendWorker, SuccessfulModerationIsMarkedOnTheBusWithTheFilteredId) {
    routes(R"("DELETE /api/helix/moderation/chat?broadcaster_id=111&moderator_id=111&message_id=ab-12": [204, ""],
              "POST /api/helix/moderation/bans?broadcaster_id=111&moderator_id=111": [200, "{}"])");
    bus_->publish_chat_event(message("ab-12", "9"));
    bus_->publish_chat_event(message("m2", "42"));
    bus_->publish_chat_event(message("m3", "7"));
    run({DeleteMessage{"ab/-1 2"}, Ban{"42", std::nullopt}});
    EXPECT_TRUE(deleted("ab-12"));
    EXPECT_TRUE(deleted("m2"));
    EXPECT_FALSE(deleted("m3"));
    EXPECT_TRUE(notices().empty());
}

}  // namespace
}  // namespace tandra::chat
