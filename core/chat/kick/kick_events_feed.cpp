#include "chat/kick/kick_events_feed.h"

#include <array>
#include <set>

#include "chat/chat_bus.h"
#include "chat/lists/kick_records.h"
#include "chat/lists/platform_records.h"
#include "chat/readers/chat_readers.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {

namespace {

using namespace std::chrono_literals;
namespace ends = kick_session_ends;

constexpr std::array<std::string_view, 10> wanted_events = {
    "chat.message.sent",          "channel.followed",
    "channel.subscription.new",   "channel.subscription.renewal",
    "channel.subscription.gifts", "channel.reward.redemption.updated",
    "livestream.status.updated",  "livestream.metadata.updated",
    "moderation.banned",          "kicks.gifted",
};
constexpr uint32_t wanted_version = 1;

KickStep step_of(const KickApiError& error) {
    return {error.signed_out ? KickStepKind::signed_out : KickStepKind::retry, error.text};
}

}  // namespace

KickStep ensure_kick_event_subscriptions(KickHttpsClient& client) {
    auto existing = client.kick_api_json("GET", "/public/v1/events/subscriptions", std::nullopt);
    if (!existing) {
        return step_of(existing.error());
    }
    const std::optional<uint64_t> broadcaster = client.known_broadcaster();
    std::set<std::pair<std::string, int64_t>> held;
    for (const json::Value& item : array_at(*existing, "data")) {
        read_kick_subscription(item, broadcaster, held);
    }
    json::Array missing;
    for (std::string_view name : wanted_events) {
        if (kick_subscription_needed(name, wanted_version, held)) {
            missing.push_back(json::Object{{"name", json::Value(name)},
                                           {"version", json::Value(wanted_version)}});
        }
    }
    if (missing.empty()) {
        return {};
    }
    auto made =
        client.kick_api_json("POST", "/public/v1/events/subscriptions",
                             json::Value(json::Object{{"events", json::Value(std::move(missing))},
                                                      {"method", json::Value("webhook")}}));
    if (!made) {
        return step_of(made.error());
    }
    std::string refusals;
    for (const json::Value& item : array_at(*made, "data")) {
        if (auto line = kick_subscription_error_line(item)) {
            refusals += (refusals.empty() ? "" : "; ") + *line;
        }
    }
    if (!refusals.empty()) {
        return {KickStepKind::retry, "Kick didn't subscribe to " + refusals};
    }
    return {};
}

std::string kick_events_address(std::string_view connect_base) {
    std::string address(connect_base);
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    if (address.starts_with("https://")) {
        address.replace(0, 8, "wss://");
    } else if (address.starts_with("http://")) {
        address.replace(0, 7, "ws://");
    }
    return address + "/kick/events";
}

KickSessionEnd run_kick_events_feed(KickHttpsClient& client, const std::string& token,
                                    const std::string& channel, ChatBus& bus, RecentEventIds& seen,
                                    std::optional<std::string>& cursor, const StopFlag& stop,
                                    const KickFeedSettings& settings) {
    net::WsOptions options = settings.options;
    options.stop = stop.get();
    auto opened = net::WsConnection::connect(
        settings.address.empty() ? kick_events_address(client.connect_base()) : settings.address,
        options);
    if (!opened) {
        if (stop_requested(stop)) {
            return ends::Stop{};
        }
        return ends::Failed{"Couldn't reach Tandra Connect: " + opened.error().message, false};
    }
    net::WsConnection connection = std::move(*opened);
    json::Object hello{{"token", json::Value(token)}};
    if (cursor) {
        hello.emplace("after", *cursor);
    }
    if (auto sent = connection.send_text(json::to_compact_text(json::Value(std::move(hello))));
        !sent) {
        return ends::Failed{sent.error().message, false};
    }
    using Clock = std::chrono::steady_clock;
    auto last_activity = Clock::now();
    bool ready = false;
    const auto lost = [&](std::string why) -> KickSessionEnd {
        connection.close();
        return ends::Failed{std::move(why), ready};
    };
    while (true) {
        if (stop_requested(stop)) {
            connection.close();
            return ends::Stop{};
        }
        auto read = connection.read_for(200ms);
        if (!read) {
            return lost(read.error().message);
        }
        if (*read) {
            const net::WsMessage& frame = **read;
            if (frame.frame == net::WsFrame::close) {
                return lost("Tandra Connect closed the feed");
            }
            if (frame.frame == net::WsFrame::ping || frame.frame == net::WsFrame::pong) {
                last_activity = Clock::now();
            }
            if (frame.frame == net::WsFrame::text) {
                last_activity = Clock::now();
                auto message = json::parse_json_value(frame.data);
                const json::Value* tag = message ? message->find("type") : nullptr;
                const std::string* type = tag != nullptr ? tag->if_string() : nullptr;
                if (type == nullptr) {
                    // not a message of the feed
                } else if (*type == "ready") {
                    if (const uint64_t* id = json_whole_number(message->find("broadcaster"))) {
                        client.set_broadcaster(*id);
                    }
                    bus.set_connection_state(ChatPlatform::kick, connections::Live{});
                    std::optional<std::string> name = client.broadcaster_name();
                    if (!name) {
                        if (auto user =
                                client.kick_api_json("GET", "/public/v1/users", std::nullopt)) {
                            const json::Value* found = at_json_pointer(*user, "/data/0/name");
                            if (found != nullptr && found->if_string() != nullptr &&
                                !found->if_string()->empty()) {
                                client.set_broadcaster_name(*found->if_string());
                                name = *found->if_string();
                            }
                        }
                    }
                    if (name) {
                        bus.set_platform_channel(ChatPlatform::kick, *name);
                    }
                    ready = true;
                } else if (*type == "event") {
                    auto id = json_string_member(*message, "id");
                    if (id && remember_event_id(seen, *id)) {
                        cursor = *id;
                        static const json::Value null;
                        const json::Value* payload = message->find("payload");
                        KickEventOutcome outcome =
                            translate_kick_event(channel, text_at_or_empty(*message, "event"), *id,
                                                 json_string_member(*message, "at"),
                                                 payload != nullptr ? *payload : null);
                        if (auto* metadata = std::get_if<kick_outcomes::StreamMetadata>(&outcome);
                            metadata != nullptr && settings.metadata_listener) {
                            if (auto listener = settings.metadata_listener();
                                listener && *listener) {
                                (*listener)(metadata->title, metadata->category);
                            }
                        }
                        apply_kick_event_outcome(bus, channel, std::move(outcome));
                    }
                } else if (*type == "error") {
                    const std::string text = json_string_member(*message, "error")
                                                 .value_or("Tandra Connect turned the feed down");
                    connection.close();
                    if (text.find("401") != std::string::npos ||
                        text.find("Unauthorized") != std::string::npos) {
                        return ends::Unauthorized{};
                    }
                    return ends::Failed{text, ready};
                } else if (*type == "lagged") {
                    connection.close();
                    return ends::ReconnectNow{};
                }
            }
        }
        const auto quiet = Clock::now() - last_activity;
        if ((!ready && quiet > settings.quiet_before_ready) || quiet > settings.quiet_after_ready) {
            return lost(std::string(kick_feed_quiet));
        }
    }
}

}  // namespace tandra::chat
