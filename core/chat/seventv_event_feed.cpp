#include "chat/seventv_event_feed.h"

#include <atomic>
#include <set>
#include <utility>

#include "chat/seventv_set_changes.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<uint64_t> whole_number(const json::Value* value) {
    const auto* number = value != nullptr ? std::get_if<uint64_t>(&value->data) : nullptr;
    return number != nullptr ? std::optional(*number) : std::nullopt;
}

}  // namespace

std::string seventv_subscribe_text(std::string_view set_id) {
    return json::to_compact_text(json::Value(json::Object{
        {"d", json::Object{{"condition", json::Object{{"object_id", std::string(set_id)}}},
                           {"type", "emote_set.update"}}},
        {"op", 35},
    }));
}

bool apply_seventv_dispatch(ServiceEmoteStore& store, const json::Value& message) {
    std::optional<SeventvSetUpdate> update = read_seventv_set_update(message);
    return update && store.apply_seventv_set_update(*update);
}

std::optional<std::string> run_seventv_feed_connection(ServiceEmoteStore& store,
                                                       const SeventvFeedRoad& road,
                                                       std::stop_token stop) {
    std::atomic<bool> stopping{false};
    std::stop_callback on_stop(stop, [&] { stopping = true; });
    net::WsOptions options = road.ws;
    options.stop = &stopping;
    auto opened = net::WsConnection::connect(road.address, options);
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    if (!opened) {
        return std::move(opened.error().message);
    }
    net::WsConnection& connection = *opened;
    std::set<std::string> subscribed;
    Clock::time_point last_heard = Clock::now();
    std::chrono::milliseconds heartbeat{45000};
    while (!stop.stop_requested()) {
        for (const std::string& id : store.seventv_set_ids()) {
            if (subscribed.contains(id)) {
                continue;
            }
            if (auto sent = connection.send_text(seventv_subscribe_text(id)); !sent) {
                return std::move(sent.error().message);
            }
            subscribed.insert(id);
        }
        auto read = connection.read_for(road.read_slice);
        if (!read) {
            return stop.stop_requested() ? std::nullopt
                                         : std::optional(std::move(read.error().message));
        }
        if (*read) {
            const net::WsMessage& message = **read;
            if (message.frame == net::WsFrame::close) {
                return std::string(seventv_closed);
            }
            last_heard = Clock::now();
            if (message.frame != net::WsFrame::text) {
                continue;  // a ping was answered by the connection itself
            }
            auto parsed = json::parse_json_value(message.data);
            const std::optional<uint64_t> op =
                parsed && parsed->is_object() ? whole_number(parsed->find("op")) : std::nullopt;
            switch (op.value_or(~uint64_t{0})) {
                case 0:
                    apply_seventv_dispatch(store, *parsed);
                    break;
                case 1:
                    if (auto interval =
                            whole_number(inner_member(*parsed, "d", "heartbeat_interval"))) {
                        heartbeat = std::chrono::milliseconds(*interval);
                    }
                    break;
                case 4:
                case 7:
                    return std::string(seventv_reconnect_asked);
                default:
                    break;  // other opcodes and texts that are no message are only heard
            }
        }
        if (Clock::now() - last_heard > 3 * heartbeat) {
            return std::string(seventv_went_quiet);
        }
    }
    return std::nullopt;  // dropped without a closing handshake
}

SeventvEventFeed seventv_event_feed(ServiceEmoteStore& store, SeventvFeedRoad road) {
    SeventvEventFeed feed;
    feed.run_connection = [&store, road = std::move(road)](std::stop_token stop) {
        return run_seventv_feed_connection(store, road, std::move(stop));
    };
    return feed;
}

}  // namespace tandra::chat
