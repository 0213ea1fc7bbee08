#pragma once
// A chat control over a bus and credential slots of its own, with clients that hand out doubles:
// each records what it was asked and how it was stopped.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "chat/chat_bus.h"
#include "chat/control/chat_control.h"
#include "chat/control/platform_connection.h"
#include "secrets/credential_slots.h"
#include "secrets/memory_secret_store.h"
#include "testing/poll_until.h"

namespace tandra::chat::testing {

// Long enough that only a real hang reaches it.
inline constexpr auto long_bound = std::chrono::seconds(30);

// A thread of this process whose system name starts so (names are cut to 15 bytes).
inline bool thread_runs(std::string_view name_start) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.starts_with(name_start)) {
            return true;
        }
    }
    return false;
}

using tandra::poll_until;

struct Sent {
    std::string text;
    std::optional<ChatReplyTo> reply;
    friend bool operator==(const Sent&, const Sent&) = default;
};

class DoubleConnection final : public PlatformConnection {
  public:
    explicit DoubleConnection(ConnectionRequest request) : request(std::move(request)) {}

    bool stop(std::chrono::milliseconds) override {
        std::lock_guard guard(lock);
        stopped = true;
        return true;
    }
    void send(std::string text, std::optional<ChatReplyTo> reply) override {
        std::lock_guard guard(lock);
        sent.push_back({std::move(text), std::move(reply)});
    }
    void moderate(ModerationRequest request_) override {
        std::lock_guard guard(lock);
        moderated.push_back(std::move(request_));
    }
    std::optional<uint64_t> viewer_count() override { return viewers; }
    bool can_post() const override { return request.access_token.has_value(); }
    std::optional<std::string> hide_messages(const std::vector<std::string>& ids) override {
        std::lock_guard guard(lock);
        hidden.insert(hidden.end(), ids.begin(), ids.end());
        return hide_answer;
    }

    bool clear_chat() override {
        std::lock_guard guard(lock);
        ++cleared;
        return true;
    }
    std::shared_ptr<TwitchClient> twitch_client() const override { return twitch; }
    std::shared_ptr<KickClient> kick_client() const override { return kick; }
    std::shared_ptr<YouTubeChatHandle> youtube_chat() const override { return youtube; }

    bool is_stopped() {
        std::lock_guard guard(lock);
        return stopped;
    }

    const ConnectionRequest request;
    // The platform clients it lends (set before the test uses them).
    std::shared_ptr<TwitchClient> twitch;
    std::shared_ptr<KickClient> kick;
    std::shared_ptr<YouTubeChatHandle> youtube;
    std::optional<uint64_t> viewers;
    std::optional<std::string> hide_answer;
    std::mutex lock;
    bool stopped = false;
    std::vector<Sent> sent;
    std::vector<ModerationRequest> moderated;
    std::vector<std::string> hidden;
    int cleared = 0;
};

// What the service chat double was asked; it outlives the double, which the control drops.
struct ServiceRecord {
    struct Command {
        std::string login;
        ServiceModeration kind;
        uint32_t seconds;
        friend bool operator==(const Command&, const Command&) = default;
    };
    std::string base;
    bool stopped = false;
    std::vector<Sent> sent;
    std::optional<std::string> pinned;
    std::vector<Command> commands;
    std::vector<std::string> deleted;
    std::optional<std::string> delete_now_answer;
    std::vector<std::string> chat_commands;  // "/raid x", "raidControl id action"
    json::Value command_answer;
};

class DoubleServiceChat final : public ServiceChat {
  public:
    explicit DoubleServiceChat(std::shared_ptr<ServiceRecord> record) : record_(std::move(record)) {}
    bool stop(std::chrono::milliseconds) override {
        record_->stopped = true;
        return true;
    }
    void send(std::string text, std::optional<ChatReplyTo> reply) override {
        record_->sent.push_back({std::move(text), std::move(reply)});
    }
    void pin(const ChatEvent& message) override { record_->pinned = message.native_id.value_or(""); }
    void unpin() override { record_->pinned = std::nullopt; }
    void moderate(std::string login, ServiceModeration kind, uint32_t seconds) override {
        record_->commands.push_back({std::move(login), kind, seconds});
    }
    void delete_message(std::string native_id) override {
        record_->deleted.push_back(std::move(native_id));
    }
    std::optional<std::string> delete_now(const std::string& native_id) override {
        record_->deleted.push_back(native_id);
        return record_->delete_now_answer;
    }
    std::expected<json::Value, std::string> command(std::string text,
                                                    std::chrono::milliseconds) override {
        record_->chat_commands.push_back(std::move(text));
        return record_->command_answer;
    }
    bool raid_control(std::string session_id, std::string action) override {
        record_->chat_commands.push_back("raidControl " + session_id + " " + action);
        return true;
    }

  private:
    std::shared_ptr<ServiceRecord> record_;
};

class DoubleClients final : public ChatClients {
  public:
    OpenedConnection open(ChatPlatform platform, ConnectionRequest request,
                          std::shared_ptr<ChatBus>) override {
        std::lock_guard guard(lock);
        if (refusal) {
            return std::unexpected(*refusal);
        }
        auto connection = std::make_shared<DoubleConnection>(std::move(request));
        connection->viewers = next_viewers;
        opened.emplace_back(platform, connection);
        return connection;
    }
    std::expected<std::unique_ptr<ServiceChat>, std::string> open_service(
        std::string base, ServiceSessionSource, std::shared_ptr<ChatBus>) override {
        std::lock_guard guard(lock);
        service = std::make_shared<ServiceRecord>();
        service->base = std::move(base);
        return std::make_unique<DoubleServiceChat>(service);
    }

    std::expected<KickSignInTokens, std::string> kick_sign_in(std::string_view client_id,
                                                        const KickSignInConfig& config,
                                                        const std::atomic<bool>& cancel) override {
        kick_config = config;
        return kick_flow(client_id, cancel);
    }
    std::expected<KickIngest, std::string> kick_stream_key(const KickSignInConfig&,
                                                           std::string_view access) override {
        return kick_key(access);
    }

    std::shared_ptr<DoubleConnection> last(ChatPlatform platform) {
        std::lock_guard guard(lock);
        for (auto at = opened.rbegin(); at != opened.rend(); ++at) {
            if (at->first == platform) {
                return at->second;
            }
        }
        return nullptr;
    }

    std::mutex lock;
    std::optional<std::string> refusal;
    std::optional<uint64_t> next_viewers;
    std::vector<std::pair<ChatPlatform, std::shared_ptr<DoubleConnection>>> opened;
    std::shared_ptr<ServiceRecord> service;  // of the last service chat opened
    std::function<std::expected<KickSignInTokens, std::string>(std::string_view,
                                                         const std::atomic<bool>&)>
        kick_flow;
    std::function<std::expected<KickIngest, std::string>(std::string_view)> kick_key;
    std::optional<KickSignInConfig> kick_config;
};

class ControlTest : public ::testing::Test {
  protected:
    ControlTest() {
        ChatControlSetup setup;
        setup.bus = bus;
        setup.slots = &slots;
        setup.clients = clients;
        setup.stop_limit = std::chrono::seconds(10);
        control = std::make_unique<ChatControl>(std::move(setup));
    }

    void keep(std::string_view destination, std::string_view word, std::string_view value) {
        ASSERT_EQ(slots.write(destination, word, value), std::nullopt);
    }

    std::shared_ptr<ChatBus> bus = std::make_shared<ChatBus>();
    MemorySecretStore store;
    CredentialSlots slots{store};
    std::shared_ptr<DoubleClients> clients = std::make_shared<DoubleClients>();
    std::unique_ptr<ChatControl> control;
};

}  // namespace tandra::chat::testing
