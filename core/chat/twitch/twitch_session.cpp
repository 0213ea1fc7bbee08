#include "chat/twitch/twitch_session.h"

#include "chat/web/web_utilities.h"
#include "json/text_reader.h"

namespace tandra::chat {

TwitchReadOutcome read_twitch_event_message(net::WsConnection& connection) {
    auto got = connection.read_for(twitch_events_read_wait);
    if (!got) {
        return TwitchEventsEnded{got.error().message};
    }
    if (!*got) {
        return std::monostate{};
    }
    const net::WsMessage& message = **got;
    switch (message.frame) {
    case net::WsFrame::text: {
        auto parsed = json::parse_json_value(message.data);
        if (!parsed) {
            return std::monostate{};
        }
        return std::move(*parsed);
    }
    case net::WsFrame::close:
        if (!message.close_code) {
            return TwitchEventsEnded{"Twitch closed the events connection"};
        }
        return TwitchEventsEnded{"Twitch closed the events connection (" +
                                 std::to_string(*message.close_code) + ": " +
                                 message.close_reason + ")"};
    case net::WsFrame::binary:
    case net::WsFrame::ping:
    case net::WsFrame::pong:
        break;
    }
    return std::monostate{};
}

Result<TwitchSession> await_twitch_welcome(net::WsConnection& connection,
                                           const std::atomic<bool>& stop) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (true) {
        if (std::chrono::steady_clock::now() > deadline || stop.load()) {
            return fail(std::string(twitch_no_welcome));
        }
        TwitchReadOutcome outcome = read_twitch_event_message(connection);
        if (auto* ended = std::get_if<TwitchEventsEnded>(&outcome)) {
            return fail(std::move(ended->why));
        }
        const json::Value* message = std::get_if<json::Value>(&outcome);
        if (message == nullptr) {
            continue;
        }
        const std::string* type = json_text_at(*message, "/metadata/message_type");
        if (type == nullptr || *type != "session_welcome") {
            continue;
        }
        const std::string* id = json_text_at(*message, "/payload/session/id");
        if (id == nullptr || id->empty()) {
            return fail(std::string(twitch_welcome_without_session));
        }
        TwitchSession session{*id, std::chrono::seconds(10)};
        if (const json::Value* keepalive =
                json_at(*message, "/payload/session/keepalive_timeout_seconds")) {
            if (const auto* seconds = std::get_if<uint64_t>(&keepalive->data)) {
                session.keepalive = std::chrono::seconds(std::max<uint64_t>(
                    1, std::min<uint64_t>(*seconds, 86400)));
            }
        }
        return session;
    }
}

json::Value twitch_subscription_condition(TwitchCondition kind, const std::string& user_id) {
    json::Object condition;
    switch (kind) {
    case TwitchCondition::broadcaster_and_user:
        condition.emplace("broadcaster_user_id", user_id);
        condition.emplace("user_id", user_id);
        break;
    case TwitchCondition::broadcaster_and_moderator:
        condition.emplace("broadcaster_user_id", user_id);
        condition.emplace("moderator_user_id", user_id);
        break;
    case TwitchCondition::to_broadcaster:
        condition.emplace("to_broadcaster_user_id", user_id);
        break;
    case TwitchCondition::from_broadcaster:
        condition.emplace("from_broadcaster_user_id", user_id);
        break;
    case TwitchCondition::broadcaster:
    default:
        condition.emplace("broadcaster_user_id", user_id);
        break;
    }
    return json::Value(std::move(condition));
}

Result<net::WsConnection> connect_twitch_events(const std::string& address,
                                                const net::WsOptions& options) {
    ensure_tls_provider();
    auto connection = net::WsConnection::connect(address, options);
    if (!connection) {
        return fail("Couldn't reach Twitch's events: " + connection.error().message);
    }
    return std::move(*connection);
}

}  // namespace tandra::chat
