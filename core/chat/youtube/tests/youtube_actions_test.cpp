#include <gtest/gtest.h>

#include "chat/chat_bus.h"
#include "chat/workers/worker_thread.h"
#include "chat/youtube/youtube_actions.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

using namespace youtube_actions;

// Notes every request and answers from a script: the first failing call of a kind fails.
class FakeYouTube : public YouTubeClientState {
  public:
    std::vector<std::string> calls;
    std::optional<std::string> fail_with;

    std::expected<json::Value, std::string> youtube_request(
        std::string_view method, std::string_view path,
        const std::optional<json::Value>& body) override {
        calls.push_back(std::string(method) + " " + std::string(path) +
                        (body ? " " + json::to_compact_text(*body) : ""));
        if (fail_with) {
            return std::unexpected(*fail_with);
        }
        return json::Value();
    }
    std::expected<void, std::string> youtube_ban(const std::string& chat, const std::string& user,
                                                 bool timeout, uint64_t seconds) override {
        calls.push_back("ban " + chat + " " + user + (timeout ? " " + std::to_string(seconds) : ""));
        if (fail_with) {
            return std::unexpected(*fail_with);
        }
        return {};
    }
    std::expected<void, std::string> youtube_unban(const std::string& user) override {
        calls.push_back("unban " + user);
        if (fail_with) {
            return std::unexpected(*fail_with);
        }
        return {};
    }
};

class YouTubeActions : public ::testing::Test {
  protected:
    void run(std::vector<YouTubeAction> actions) {
        auto [sender, receiver] = make_channel<YouTubeAction>(64);
        for (YouTubeAction& action : actions) {
            ASSERT_TRUE(sender.try_send(std::move(action)));
        }
        auto worker = start_worker_thread(youtube_send_thread, [&, r = std::move(receiver)]() mutable {
            run_youtube_actions(std::move(r), "chan", client_, bus_);
        });
        ASSERT_TRUE(worker.has_value());
        { auto gone = std::move(sender); }  // queued actions still run, then the worker ends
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
    void message(std::string id, std::string author) {
        ChatEvent event;
        event.platform = ChatPlatform::youtube;
        event.channel = "chan";
        event.native_id = std::move(id);
        event.author = ChatAuthor{};
        event.author->id = std::move(author);
        bus_->publish_chat_event(event);
    }
    std::vector<std::string> live_ids() const {
        std::vector<std::string> ids;
        for (const ChatEvent& event : bus_->history_snapshot().events) {
            if (event.native_id && std::holds_alternative<chat_states::Live>(event.state)) {
                ids.push_back(*event.native_id);
            }
        }
        return ids;
    }

    std::shared_ptr<FakeYouTube> client_ = std::make_shared<FakeYouTube>();
    std::shared_ptr<ChatBus> bus_ = std::make_shared<ChatBus>();
};

TEST_F(YouTubeActions, WithoutABroadcastOnlyDeletesAndUnbansAreSent) {
    run({Send{"hi"}, Ban{false, 0, "UC1"}, Ban{true, 300, "UC1"}, Delete{"a b/c~d"},
         Unban{"UC1"}});
    EXPECT_EQ(client_->calls, (std::vector<std::string>{
                                  "DELETE /youtube/v3/liveChat/messages?id=a%20b%2Fc~d",
                                  "unban UC1"}));
    EXPECT_EQ(notices(), (std::vector<std::string>{
                             "YouTube: couldn't send that. you aren't live on YouTube",
                             "YouTube: couldn't ban them. you aren't live on YouTube",
                             "YouTube: couldn't time them out. you aren't live on YouTube"}));
}

TEST_F(YouTubeActions, ALiveChatTakesSendsAndBansAndTheBusIsMarkedOnSuccessOnly) {
    client_->set_live_chat_id("LC9");
    message("m1", "UC1");
    message("m2", "UC2");
    message("m3", "UC3");
    run({Send{"hello"}, Ban{true, 60, "UC1"}, Delete{"m2"}});
    EXPECT_EQ(client_->calls,
              (std::vector<std::string>{
                  R"(POST /youtube/v3/liveChat/messages?part=snippet {"snippet":{"liveChatId":"LC9","textMessageDetails":{"messageText":"hello"},"type":"textMessageEvent"}})",
                  "ban LC9 UC1 60", "DELETE /youtube/v3/liveChat/messages?id=m2"}));
    EXPECT_EQ(live_ids(), (std::vector<std::string>{"m3"}));
    EXPECT_TRUE(notices().empty());

    client_->fail_with = "YouTube said 403";
    run({Delete{"m3"}, Unban{"UC1"}});
    EXPECT_EQ(live_ids(), (std::vector<std::string>{"m3"}));
    EXPECT_EQ(notices(), (std::vector<std::string>{
                             "YouTube: couldn't delete that message. YouTube said 403",
                             "YouTube: couldn't unban them. YouTube said 403"}));
}

TEST_F(YouTubeActions, DroppingTheLastSenderEndsAWaitingWorker) {
    auto [sender, receiver] = make_channel<YouTubeAction>(4);
    auto worker = start_worker_thread(youtube_send_thread, [&, r = std::move(receiver)]() mutable {
        run_youtube_actions(std::move(r), "chan", client_, bus_);
    });
    ASSERT_TRUE(worker.has_value());
    { auto gone = std::move(sender); }
    EXPECT_FALSE(worker->join().failed());
}

}  // namespace
}  // namespace tandra::chat
