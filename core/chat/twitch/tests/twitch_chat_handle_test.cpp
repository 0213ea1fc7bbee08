#include "chat/twitch/twitch_chat_handle.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <mutex>
#include <stdexcept>

#include "base/thread.h"
#include "chat/chat_bus.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

using namespace std::chrono_literals;

// A client whose sign-in is refused: the events worker waits and touches no network.
class SignedOutClient : public TwitchEventsClient {
  public:
    std::expected<TwitchIdentity, TwitchFailure> refresh_me() override {
        return std::unexpected(TwitchFailure{"signed out", true});
    }
    Result<json::Value> get_json(const std::string&) override { return fail("unused"); }
    std::expected<TwitchAnswer, TwitchFailure> call(const std::string&, const std::string&,
                                                      const json::Value&) override {
        return std::unexpected(TwitchFailure{"unused", false});
    }
    std::string events_address() override { return "wss://unused.example.com/ws"; }
    void replace_badges(TwitchBadgeMap) override {}
    void ensure_channel_emote_sets(const std::string&, const std::string&) override {}
    TwitchHandled handle_events_message(const json::Value&, const std::string&, ChatBus&,
                                        RecentEventIds&) override {
        return twitch_handled::Continue{};
    }
};

std::string current_thread_name() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// What a send worker received, and on which thread.
struct SendLog {
    std::mutex lock;
    std::vector<TwitchCommand> commands;
    std::string thread;
    std::string channel;
    bool ended = false;
};

TwitchSendWorker recording_worker(std::shared_ptr<SendLog> log) {
    return [log](Receiver<TwitchCommand> queue, std::shared_ptr<TwitchEventsClient>,
                 std::shared_ptr<ChatBus>, std::string channel) {
        {
            std::lock_guard lock(log->lock);
            log->thread = current_thread_name();
            log->channel = channel;
        }
        while (auto command = queue.recv()) {
            std::lock_guard lock(log->lock);
            log->commands.push_back(std::move(*command));
        }
        std::lock_guard lock(log->lock);
        log->ended = true;
    };
}

TEST(TwitchChatHandleTest, CommandsReachTheSendWorkerInOrder) {
    auto log = std::make_shared<SendLog>();
    auto bus = std::make_shared<ChatBus>();
    {
        TwitchChatHandle handle = start_twitch_chat("streamer", bus, std::make_shared<SignedOutClient>(),
                                                    recording_worker(log));
        send_twitch_chat(handle, "hi", "");  // an empty reply id: a plain message
        send_twitch_chat(handle, "answer", "m1");
        ban_twitch_user(handle, "u1");
        timeout_twitch_user(handle, "u2", 600);
        unban_twitch_user(handle, "u1");
        delete_twitch_message(handle, "m2");
        clear_twitch_chat(handle);
        ASSERT_TRUE(poll_until([&] {
            std::lock_guard lock(log->lock);
            return log->commands.size() == 7;
        }));
        EXPECT_TRUE(poll_until([&] {
            for (const auto& [key, state] : bus->connections_snapshot()) {
                if (std::holds_alternative<connections::Stopped>(state)) {
                    return true;
                }
            }
            return false;
        }));
    }  // the handle goes: the events worker is joined, the send worker ends
    ASSERT_TRUE(poll_until([&] {
        std::lock_guard lock(log->lock);
        return log->ended;
    }));
    using namespace twitch_commands;
    const std::vector<TwitchCommand> expected = {
        Send{"hi", std::nullopt}, Send{"answer", "m1"}, Ban{"u1", std::nullopt}, Ban{"u2", 600},
        Unban{"u1"},              DeleteMessage{"m2"},  ClearChat{}};
    std::lock_guard lock(log->lock);
    EXPECT_EQ(log->commands, expected);
    EXPECT_EQ(log->thread, os_thread_name("tandra-chat-twitch-send"));
    EXPECT_EQ(log->channel, "streamer");
}

TEST(TwitchChatHandleTest, CommandsWithoutAWorkerVanishSilently) {
    TwitchChatHandle empty;
    send_twitch_chat(empty, "nobody hears this");
    clear_twitch_chat(empty);

    TwitchSendWorker quits = [](Receiver<TwitchCommand>, std::shared_ptr<TwitchEventsClient>,
                                std::shared_ptr<ChatBus>, std::string) {};
    TwitchChatHandle handle = start_twitch_chat("streamer", std::make_shared<ChatBus>(),
                                                std::make_shared<SignedOutClient>(), quits);
    ASSERT_TRUE(poll_until([&] {
        ban_twitch_user(handle, "u");  // dropped once the worker and its queue are gone
        return !handle.commands->try_send(twitch_commands::ClearChat{}).has_value();
    }));
    send_twitch_chat(handle, "after the end");
}

std::optional<uint64_t> twitch_viewers(const ChatBus& bus) {
    for (const auto& [key, count] : bus.viewer_counts_snapshot()) {
        if (key == "twitch") {
            return count;
        }
    }
    return std::nullopt;
}

TEST(TwitchChatHandleTest, ReleasingAHandleEndsItsWorkersThenClearsTwitchsViewerCount) {
    struct Case {
        const char* what;
        TwitchSendWorker worker;  // none: a handle that never had workers nor a queue
    };
    const Case cases[] = {
        {"a worker that sets a count as it ends",
         [](Receiver<TwitchCommand> queue, std::shared_ptr<TwitchEventsClient>,
            std::shared_ptr<ChatBus> bus, std::string) {
             while (queue.recv()) {
             }
             bus->set_viewer_count(ChatPlatform::twitch, 42);
         }},
        {"a worker that ends by a failure",
         [](Receiver<TwitchCommand> queue, std::shared_ptr<TwitchEventsClient>,
            std::shared_ptr<ChatBus> bus, std::string) {
             while (queue.recv()) {
             }
             bus->set_viewer_count(ChatPlatform::twitch, 7);
             throw std::runtime_error("gone wrong");
         }},
        {"no workers and no queue", nullptr},
    };
    for (const Case& c : cases) {
        auto bus = std::make_shared<ChatBus>();
        bus->set_viewer_count(ChatPlatform::twitch, 5);
        bus->set_viewer_count(ChatPlatform::kick, 9);
        {
            TwitchChatHandle handle;
            if (c.worker) {
                handle = start_twitch_chat("streamer", bus, std::make_shared<SignedOutClient>(),
                                           c.worker);
            } else {
                handle.bus = bus;
            }
        }
        EXPECT_EQ(twitch_viewers(*bus), std::nullopt) << c.what;
        EXPECT_EQ(bus->viewer_counts_snapshot(),
                  (std::vector<std::pair<std::string, uint64_t>>{{"kick", 9}}))
            << c.what;
    }
}

TEST(TwitchChatHandleTest, TheLastOnUpdateCallbackIsTheOneKept) {
    TwitchChatHandle handle =
        start_twitch_chat("streamer", std::make_shared<ChatBus>(),
                          std::make_shared<SignedOutClient>(), recording_worker(std::make_shared<SendLog>()));
    std::string heard;
    set_twitch_on_update(handle, [&](const TwitchChannelUpdate& u) { heard = "first " + u.title; });
    set_twitch_on_update(handle, [&](const TwitchChannelUpdate& u) { heard = "second " + u.title; });
    auto callback = handle.client->on_update.get();
    ASSERT_TRUE(callback);
    (*callback)(TwitchChannelUpdate{"Live", "1", "Art"});
    EXPECT_EQ(heard, "second Live");
}

}  // namespace
}  // namespace tandra::chat
