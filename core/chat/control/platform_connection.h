#pragma once
// What the chat control asks of one open platform chat connection and of the service chat, and
// the factory that makes them. The platform clients stand behind these; the C interface hands the
// control the real ones, tests hand it doubles.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "answers/replies/chat_platform.h"
#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;
class KickClient;
class TwitchClient;
class YouTubeChatHandle;

namespace moderation {
struct Delete {
    std::string native_id;
    friend bool operator==(const Delete&, const Delete&) = default;
};
struct Ban {
    std::string user_id;  // Kick: decimal digits
    friend bool operator==(const Ban&, const Ban&) = default;
};
struct Unban {
    std::string user_id;
    friend bool operator==(const Unban&, const Unban&) = default;
};
struct Timeout {
    std::string user_id;
    uint32_t seconds = 600;  // the client bounds it as its platform does
    friend bool operator==(const Timeout&, const Timeout&) = default;
};
}  // namespace moderation
using ModerationRequest =
    std::variant<moderation::Delete, moderation::Ban, moderation::Unban, moderation::Timeout>;

// One open chat connection of a destination. Every operation may be called from any thread, also
// after `stop` (then it does nothing, or answers as a connection that is gone).
class PlatformConnection {
  public:
    virtual ~PlatformConnection() = default;
    // Raises the stop flag, closes the command queue and waits at most `limit` for the workers;
    // whether they ended in time (a worker that did not is let go and ends on its own, owning
    // all it uses). A second call does nothing and answers true.
    virtual bool stop(std::chrono::milliseconds limit) = 0;
    // Queues a chat text (a reply where the platform takes one); returns at once.
    virtual void send(std::string text, std::optional<ChatReplyTo> reply) = 0;
    // Queues a deletion, ban, unban or time-out; returns at once, reports nothing.
    virtual void moderate(ModerationRequest request) = 0;
    // Asks the platform for the live viewer count (and keeps the bus's figure current); none when
    // not live or unknown. A request with its own time limit.
    virtual std::optional<uint64_t> viewer_count() = 0;
    // Queues clearing the channel's chat for everyone; its outcome reaches the user through the
    // chat. False where the connection can't clear, or has stopped.
    virtual bool clear_chat() { return false; }
    // Whether it may post as the streamer (Owncast: opened with an access token).
    virtual bool can_post() const { return true; }
    // Owncast: hides the messages on the server; none when the server took it, else its text.
    virtual std::optional<std::string> hide_messages(const std::vector<std::string>& ids) {
        (void)ids;
        return "can't hide messages here";
    }

    // The platform client behind the connection, shared with the stream-info automation, the
    // emote picker and the raids for one request (kept alive by the copy, so a stop meanwhile
    // only makes the request fail); none where the connection has none of that platform.
    virtual std::shared_ptr<TwitchClient> twitch_client() const { return nullptr; }
    virtual std::shared_ptr<KickClient> kick_client() const { return nullptr; }
    // The running YouTube chat (its client, broadcast pin and is-live flag); none once stopped.
    virtual std::shared_ptr<YouTubeChatHandle> youtube_chat() const { return nullptr; }
};

// The streaming service's chat connection.
enum class ServiceModeration : uint8_t { timeout, ban, unban };
class ServiceChat {
  public:
    virtual ~ServiceChat() = default;
    virtual bool stop(std::chrono::milliseconds limit) = 0;
    virtual void send(std::string text, std::optional<ChatReplyTo> reply) = 0;
    virtual void pin(const ChatEvent& message) = 0;
    virtual void unpin() = 0;
    // Sends "/timeout", "/ban" or "/unban" for the login; nothing for a login that keeps no
    // letter, digit, "-" or "_".
    virtual void moderate(std::string login, ServiceModeration kind, uint32_t seconds) = 0;
    virtual void delete_message(std::string native_id) = 0;
    // Deletes at once through the service's API: none when done, else the reason.
    virtual std::optional<std::string> delete_now(const std::string& native_id) = 0;
    // Sends a slash command ("/raid name") and waits up to `wait` for the service's answer.
    virtual std::expected<json::Value, std::string> command(std::string text,
                                                            std::chrono::milliseconds wait) {
        (void)text, (void)wait;
        return std::unexpected(std::string("Orbisk chat isn't connected"));
    }
    // Queues the raid-control event {"sessionId", "action"}; whether it was queued.
    virtual bool raid_control(std::string session_id, std::string action) {
        (void)session_id, (void)action;
        return false;
    }
};

// The signed-in service account as the service chat needs it.
struct ServiceSession {
    std::string access_token;
    std::string channel;  // the account's channel name
};
using ServiceSessionSource = std::function<std::optional<ServiceSession>()>;

// A client's refreshed tokens go back into the destination's slots through this.
using TokenSaver = std::function<void(const std::string& access, const std::string& refresh)>;
using ReaderTokenSaver = std::function<void(const std::string& token)>;
// The YouTube account's channel title as looked up after an open (empty: it has none).
using ChannelSaver = std::function<void(const std::string& title)>;

// What an open hands the client: the destination, its settings as the front end keeps them and
// what its credential slots hold.
struct ConnectionRequest {
    std::string destination;
    std::string settings;  // compact JSON text
    std::optional<std::string> access_token;
    std::optional<std::string> refresh_token;
    std::optional<std::string> reader_token;  // Owncast's chat reader
    std::string address;  // Owncast: the web address; Rumble: the Live Stream API address (secret)
    std::optional<std::string> channel;  // YouTube: the channel title kept
    bool live = false;                   // YouTube: the destination is the one on air
    TokenSaver save_tokens;
    ReaderTokenSaver save_reader;
    ChannelSaver save_channel;  // YouTube
};

using OpenedConnection = std::expected<std::shared_ptr<PlatformConnection>, std::string>;

struct KickSignInConfig {
    std::string relay_base;  // the makers' sign-in relay
    std::string api_base;    // Kick's public API
    friend bool operator==(const KickSignInConfig&, const KickSignInConfig&) = default;
};
struct KickSignInTokens {
    std::string access_token;
    std::string refresh_token;
    std::string scope;
};
struct KickIngest {
    std::string server;
    std::string stream_key;
};

inline constexpr std::string_view kick_sign_in_missing_text =
    "Kick sign-in isn't available in this build yet";

// Makes and starts the platform clients; the error is a sentence for the user.
class ChatClients {
  public:
    virtual ~ChatClients() = default;
    virtual OpenedConnection open(ChatPlatform platform, ConnectionRequest request,
                                  std::shared_ptr<ChatBus> bus) = 0;
    // The service chat on its API base; it asks `session` for the signed-in account whenever it
    // needs it (none: nobody signed in).
    virtual std::expected<std::unique_ptr<ServiceChat>, std::string> open_service(
        std::string base, ServiceSessionSource session, std::shared_ptr<ChatBus> bus) = 0;

    // Kick's sign-in through the relay (a browser step and a callback on this computer); it
    // ends its wait once `cancel` is raised.
    virtual std::expected<KickSignInTokens, std::string> kick_sign_in(
        std::string_view client_id, const KickSignInConfig& config,
        const std::atomic<bool>& cancel) {
        (void)client_id, (void)config, (void)cancel;
        return std::unexpected(std::string(kick_sign_in_missing_text));
    }
    // The destination's Kick ingest server and stream key.
    virtual std::expected<KickIngest, std::string> kick_stream_key(const KickSignInConfig& config,
                                                                   std::string_view access_token) {
        (void)config, (void)access_token;
        return std::unexpected(std::string(kick_sign_in_missing_text));
    }
};

}  // namespace tandra::chat
