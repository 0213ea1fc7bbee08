#include "chat/kick/kick_chat_feed.h"

#include "base/ascii.h"
#include "chat/chat_bus.h"
#include "chat/kick/kick_channel_lookup.h"
#include "chat/readers/chat_readers.h"
#include "chat/web/web_utilities.h"
#include "chat/workers/chat_notice.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {

namespace {

using namespace std::chrono_literals;

struct FeedCredentials {
    std::string app_key;
    std::string cluster;
};

// The credentials Kick's web site gives for this client, else the built-in ones.
FeedCredentials realtime_credentials(const KickChatFeedSettings& settings, const StopFlag& stop) {
    const FeedCredentials fallback{settings.fallback_app_key, settings.fallback_cluster};
    auto bytes = random_bytes(16);
    if (!bytes) {
        return fallback;
    }
    ApiRequest request;
    request.method = "POST";
    request.address = api_address(settings.web_base, "/api/v1/realtime/connection");
    request.headers = {{"Content-Type", "application/json"},
                       {"Accept", "application/json"},
                       {"x-app-platform", "web"},
                       {"User-Agent", std::string(kick_web_agent)}};
    request.body = json::to_compact_text(json::Value(json::Object{
        {"capabilities",
         json::Object{{"accepted_providers",
                       json::Array{json::Object{{"provider", json::Value("pusher")}}}}}},
        {"client", json::Object{{"id", json::Value(realtime_client_id(*bytes))},
                                {"type", json::Value("web")}}}}));
    request.stop = stop;  // a stopping chat does not wait for Kick's answer
    auto answer = api_call(request, settings.road);
    if (!answer || answer->status < 200 || answer->status > 299) {
        return fallback;
    }
    auto body = json::parse_json_value(answer->body);
    const json::Value* connections = body ? at_json_pointer(*body, "/data/connections") : nullptr;
    if (connections == nullptr || connections->if_array() == nullptr) {
        return fallback;
    }
    for (const json::Value& connection : *connections->if_array()) {
        const json::Value* provider = connection.find("provider");
        if (provider == nullptr || provider->if_string() == nullptr ||
            *provider->if_string() != "pusher") {
            continue;
        }
        const json::Value* key = at_json_pointer(connection, "/credentials/app_key");
        const json::Value* cluster = at_json_pointer(connection, "/credentials/cluster");
        if (key != nullptr && key->if_string() != nullptr && cluster != nullptr &&
            cluster->if_string() != nullptr && is_plain_token(*key->if_string(), 64) &&
            is_plain_token(*cluster->if_string(), 32)) {
            return {*key->if_string(), *cluster->if_string()};
        }
        return fallback;
    }
    return fallback;
}

std::string realtime_address(const KickChatFeedSettings& settings,
                             const FeedCredentials& credentials) {
    std::string base = "wss://ws-" + credentials.cluster + settings.realtime_host_suffix;
    if (!settings.realtime_base_override.empty()) {
        base = settings.realtime_base_override;
        if (const size_t at = base.find("{cluster}"); at != std::string::npos) {
            base.replace(at, 9, credentials.cluster);
        }
    }
    return base + "/app/" + credentials.app_key + "?protocol=7&client=js&version=8.4.0&flash=false";
}

// One message of the feed; an end text when it ends the connection.
std::optional<std::string> handle_feed_message(net::WsConnection& connection, std::string_view text,
                                               const std::string& channel, ChatBus& bus) {
    auto message = json::parse_json_value(text);
    if (!message) {
        return std::nullopt;
    }
    const std::string name = text_at_or_empty(*message, "event");
    if (name == "pusher:ping") {
        (void)connection.send_text(R"({"data":{},"event":"pusher:pong"})");
        return std::nullopt;
    }
    const json::Value* data = message->find("data");
    if (name == "pusher:error") {
        return "Kick's chat feed refused the connection: " +
               (data != nullptr ? json::to_compact_text(*data) : std::string());
    }
    json::Value event;
    if (data != nullptr && data->if_string() != nullptr) {
        auto inner = json::parse_json_value(*data->if_string());
        if (!inner) {
            return std::nullopt;
        }
        event = std::move(*inner);
    } else if (data != nullptr) {
        event = *data;
    }
    if (name == "App\\Events\\UserBannedEvent") {
        const std::string user = json_id_text(at_json_pointer(event, "/user/id"));
        if (user.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> remover;
        if (const json::Value* by = event.find("banned_by")) {
            remover = json_string_member(*by, "username");
            if (!remover) {
                remover = json_string_member(*by, "slug");
            }
        }
        bus.mark_user_messages_removed(ChatPlatform::kick, channel, user, remover);
    } else if (name == "App\\Events\\MessageDeletedEvent") {
        const std::string id = json_id_text(at_json_pointer(event, "/message/id"));
        if (!id.empty()) {
            bus.mark_message_deleted(ChatPlatform::kick, id, "a moderator");
        }
    }
    return std::nullopt;
}

}  // namespace

bool is_plain_token(std::string_view text, size_t max_length) {
    if (text.empty() || text.size() > max_length) {
        return false;
    }
    for (const char c : text) {
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '-') {
            return false;
        }
    }
    return true;
}

std::string realtime_client_id(const std::vector<uint8_t>& bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string digits;
    for (size_t i = 0; i < 16 && i < bytes.size(); ++i) {
        digits += hex[bytes[i] >> 4];
        digits += hex[bytes[i] & 15];
    }
    digits.resize(32, '0');
    digits[12] = '4';
    digits[16] = '8';
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" +
           digits.substr(16, 4) + "-" + digits.substr(20);
}

std::expected<void, std::string> run_kick_chat_connection(uint64_t chatroom,
                                                          const std::string& channel, ChatBus& bus,
                                                          const StopFlag& stop,
                                                          const KickChatFeedSettings& settings) {
    ensure_tls_provider();
    const FeedCredentials credentials = realtime_credentials(settings, stop);
    net::WsOptions options = settings.options;
    options.stop = stop.get();
    auto opened = net::WsConnection::connect(realtime_address(settings, credentials), options);
    if (!opened) {
        if (stop_requested(stop)) {
            return {};
        }
        return std::unexpected("couldn't reach Kick's chat feed: " + opened.error().message);
    }
    net::WsConnection connection = std::move(*opened);
    const std::string subscribe = json::to_compact_text(json::Value(json::Object{
        {"data",
         json::Object{{"auth", json::Value("")},
                      {"channel", json::Value("chatrooms." + std::to_string(chatroom) + ".v2")}}},
        {"event", json::Value("pusher:subscribe")}}));
    if (auto sent = connection.send_text(subscribe); !sent) {
        return std::unexpected(sent.error().message);
    }
    using Clock = std::chrono::steady_clock;
    auto last_activity = Clock::now();
    while (true) {
        if (stop_requested(stop)) {
            connection.close();
            return {};
        }
        auto read = connection.read_for(250ms);
        if (!read) {
            return std::unexpected(read.error().message);
        }
        if (*read) {
            const net::WsMessage& frame = **read;
            if (frame.frame == net::WsFrame::close) {
                connection.close();
                return std::unexpected(std::string("Kick closed its chat feed"));
            }
            if (frame.frame != net::WsFrame::binary) {
                last_activity = Clock::now();
            }
            if (frame.frame == net::WsFrame::text) {
                if (auto ended = handle_feed_message(connection, frame.data, channel, bus)) {
                    connection.close();
                    return std::unexpected(std::move(*ended));
                }
            }
        }
        if (Clock::now() - last_activity > settings.quiet_limit) {
            connection.close();
            return std::unexpected(std::string("Kick's chat feed went quiet"));
        }
    }
}

void run_kick_chat_feed(uint64_t chatroom, const std::string& channel, ChatBus& bus,
                        const StopFlag& stop, const KickChatFeedSettings& settings) {
    std::chrono::seconds backoff{2};
    while (!stop_requested(stop)) {
        const auto started = std::chrono::steady_clock::now();
        if (run_kick_chat_connection(chatroom, channel, bus, stop, settings)) {
            return;  // stopped
        }
        const bool lasted = std::chrono::steady_clock::now() - started > std::chrono::seconds(60);
        const std::chrono::seconds wait = lasted ? std::chrono::seconds(2) : backoff;
        wait_or_stop(stop, wait, 50ms);
        backoff = grown_delay(wait, std::chrono::seconds(30));
    }
}

void post_kick_notice(ChatBus& bus, const std::string& channel, const std::string& text) {
    ChatEvent event = system_notice(ChatPlatform::kick, channel, text);
    event.flags.own = true;
    bus.publish_chat_event(std::move(event));
}

}  // namespace tandra::chat
