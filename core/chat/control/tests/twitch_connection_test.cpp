// A Twitch destination's connection over its running chat: a clear is queued to the chat's send
// worker while the connection runs, and refused once it has stopped.

#include "chat/control/clients/twitch_connection.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "chat/chat_bus.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

// A client whose sign-in is refused: the events worker waits and touches no network.
class SignedOutClient final : public TwitchEventsClient {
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

struct Queued {
    std::mutex lock;
    std::vector<TwitchCommand> commands;
    size_t count() {
        std::lock_guard guard(lock);
        return commands.size();
    }
};

TEST(TwitchConnection, AClearReachesTheSendWorkerOnlyWhileTheConnectionRuns) {
    auto queued = std::make_shared<Queued>();
    auto bus = std::make_shared<ChatBus>();
    TwitchChatHandle handle = start_twitch_chat(
        "streamer", bus, std::make_shared<SignedOutClient>(),
        [queued](Receiver<TwitchCommand> commands, std::shared_ptr<TwitchEventsClient>,
                 std::shared_ptr<ChatBus>, std::string) {
            while (auto command = commands.recv()) {
                std::lock_guard guard(queued->lock);
                queued->commands.push_back(std::move(*command));
            }
        });
    const std::shared_ptr<PlatformConnection> connection =
        twitch_chat_connection(std::move(handle), bus);

    EXPECT_TRUE(connection->clear_chat());
    ASSERT_TRUE(poll_until([&] { return queued->count() == 1; }));
    {
        std::lock_guard guard(queued->lock);
        EXPECT_TRUE(std::holds_alternative<twitch_commands::ClearChat>(queued->commands[0]));
    }
    ASSERT_TRUE(connection->stop(std::chrono::seconds(10)));
    EXPECT_FALSE(connection->clear_chat()) << "a stopped connection clears nothing";
    EXPECT_EQ(queued->count(), 1u);
}

}  // namespace
}  // namespace tandra::chat
