#include "services/requests/service_requests.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <mutex>

#include "base/percent_encoding.h"
#include "base/unicode.h"
#include "chat/chat_services.h"
#include "json/text_reader.h"
#include "services/requests/reply_values.h"
#include "services/requests/service_calls.h"

namespace tandra {
namespace {

constexpr std::array<std::string_view, 12> service_request_names{
    "tags",       "recent_titles", "recent_categories", "search_categories",
    "viewers",    "orbisk_overlays", "chat_modes",      "set_chat_modes",
    "refund",     "fulfill",       "emote_used",        "emote_collections"};

json::Value json_or_error(orbisk::ServiceResult<json::Value> answer) {
    if (!answer) {
        return service_error_value(answer.error());
    }
    return std::move(*answer);
}

const std::string* text_member(const json::Value& value, std::string_view key) {
    const json::Value* member = value.is_object() ? value.find(key) : nullptr;
    return member != nullptr ? member->if_string() : nullptr;
}

bool answered_ok(const orbisk::ServiceResult<orbisk::ServiceAnswer>& answer) {
    return answer && answer->status >= 200 && answer->status <= 299;
}

// A signed 64-bit integer, when the value is an integer number that fits one.
std::optional<int64_t> whole_count(const json::Value* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* unsigned_value = std::get_if<uint64_t>(&value->data)) {
        if (*unsigned_value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return static_cast<int64_t>(*unsigned_value);
        }
        return std::nullopt;
    }
    if (const auto* signed_value = std::get_if<int64_t>(&value->data)) {
        return *signed_value;
    }
    return std::nullopt;
}

json::Value viewers_reply(orbisk::StreamingService& client, const ViewerCountSources& sources) {
    json::Value other = viewer_counts_by_platform(sources);
    std::optional<Session> session = client.current_session();
    if (!session) {
        return json::Value(json::Object{{"error", json::Value("not signed in to Orbisk")},
                                        {"other", std::move(other)}});
    }
    auto answer = service_get_json(
        client, "/streams/user/" + percent_encoded(session_user_name(std::move(*session))));
    if (!answer) {
        return json::Value(json::Object{{"error", json::Value(answer.error().text)},
                                        {"other", std::move(other)}});
    }
    const json::Value* live = answer->is_object() ? answer->find("isLive") : nullptr;
    const bool is_live = live != nullptr && live->if_bool() != nullptr && *live->if_bool();
    const std::optional<int64_t> viewers =
        whole_count(answer->is_object() ? answer->find("viewerCount") : nullptr);
    return json::Value(json::Object{{"live", json::Value(is_live)},
                                    {"viewers", json::Value(viewers.value_or(0))},
                                    {"other", std::move(other)}});
}

json::Value overlays_reply(orbisk::StreamingService& client) {
    auto channel = service_account_channel(client);
    if (!channel) {
        return service_error_value(channel.error());
    }
    const std::string web = service_web_base(client.api_base());
    json::Array entries;
    const auto entry = [](std::string name, json::Value kind, std::string url) {
        return json::Value(json::Object{{"name", json::Value(std::move(name))},
                                        {"kind", std::move(kind)},
                                        {"url", json::Value(std::move(url))}});
    };
    auto stickers = service_request(client, "GET", "/sounds-stickers/{channel}/settings/owner",
                                    std::nullopt);
    if (answered_ok(stickers)) {
        if (const std::string* token = text_member(stickers->body, "overlayToken");
            token != nullptr && !token->empty()) {
            entries.push_back(entry("Alerts, sounds and stickers", json::Value("alerts"),
                                    web + "/overlay/stickers/" + *channel + "?token=" + *token));
        }
    }
    auto widgets = service_request(client, "GET", "/stream-widgets", std::nullopt);
    if (answered_ok(widgets) && widgets->body.is_array()) {
        for (const json::Value& widget : *widgets->body.if_array()) {
            const std::string* name = text_member(widget, "name");
            const std::string* token = text_member(widget, "overlayToken");
            if (name == nullptr || token == nullptr) {
                continue;
            }
            const json::Value* kind = widget.find("kind");
            entries.push_back(entry(*name, kind != nullptr ? *kind : json::Value(),
                                    web + "/overlay/widget/" + *token));
        }
    }
    auto chats = service_request(client, "GET", "/overlay/chat-configs", std::nullopt);
    if (answered_ok(chats) && chats->body.is_array()) {
        for (const json::Value& config : *chats->body.if_array()) {
            const std::string* name = text_member(config, "name");
            const std::string* token = text_member(config, "browserSourceToken");
            if (name == nullptr || token == nullptr) {
                continue;
            }
            entries.push_back(entry(*name + " (chat)", json::Value("chat"),
                                    web + "/overlay/chat-multi/" + *token));
        }
    }
    return json::Value(std::move(entries));
}

std::string redemption_id(std::string_view argument) {
    std::string id;
    for (const char c : argument) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-') {
            id.push_back(c);
        }
    }
    return id;
}

struct LiveViewerReaders {
    std::mutex lock;  // "live viewers": held only to copy or replace the readers
    std::shared_ptr<const ViewerCountSources> readers = std::make_shared<const ViewerCountSources>();
};

LiveViewerReaders& live_viewer_readers() {
    static LiveViewerReaders* const made = new LiveViewerReaders;  // read to the process's end
    return *made;
}

// The installed reader of one platform, asked at call time.
std::function<std::optional<uint64_t>()> live_reader(
    std::function<std::optional<uint64_t>()> ViewerCountSources::*member) {
    return [member]() -> std::optional<uint64_t> {
        std::shared_ptr<const ViewerCountSources> readers;
        {
            std::lock_guard hold(live_viewer_readers().lock);
            readers = live_viewer_readers().readers;
        }
        const auto& reader = (*readers).*member;
        return reader ? reader() : std::nullopt;
    };
}

}  // namespace

ViewerCountSources process_viewer_count_sources() {
    ViewerCountSources sources;
    sources.chat_bus = [] { return chat::process_chat_services().bus.viewer_counts_snapshot(); };
    sources.owncast = live_reader(&ViewerCountSources::owncast);
    sources.kick = live_reader(&ViewerCountSources::kick);
    sources.twitch = live_reader(&ViewerCountSources::twitch);
    sources.youtube = live_reader(&ViewerCountSources::youtube);
    return sources;
}

void set_live_viewer_readers(ViewerCountSources readers) {
    auto shared = std::make_shared<const ViewerCountSources>(std::move(readers));
    std::lock_guard hold(live_viewer_readers().lock);
    live_viewer_readers().readers = std::move(shared);
}

json::Value viewer_counts_by_platform(const ViewerCountSources& sources) {
    std::vector<std::pair<std::string, uint64_t>> pairs;
    if (sources.chat_bus) {
        pairs = sources.chat_bus();
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    json::Object counts;
    for (auto& [key, count] : pairs) {
        counts.insert_or_assign(key, json::Value(count));
    }
    const std::pair<std::string_view, const std::function<std::optional<uint64_t>()>*> live[] = {
        {"owncast", &sources.owncast},
        {"kick", &sources.kick},
        {"twitch", &sources.twitch},
        {"youtube", &sources.youtube}};
    for (const auto& [key, reader] : live) {
        if (*reader) {
            if (const std::optional<uint64_t> count = (*reader)()) {
                counts.insert_or_assign(std::string(key), json::Value(*count));
            }
        }
    }
    return json::Value(std::move(counts));
}

std::string session_user_name(Session session) {
    return std::move(session.username);
}

bool is_service_request(std::string_view name) {
    return std::ranges::find(service_request_names, name) != service_request_names.end();
}

json::Value service_request_reply(const ServiceHolder& holder, std::string_view name,
                                  std::string_view argument,
                                  const ViewerCountSources& viewer_sources) {
    // Held for the whole request, so the client outlives it even if it is being replaced.
    const std::shared_ptr<orbisk::StreamingService> held = holder.get();
    if (!held) {
        return request_error("Orbisk isn't set up yet");
    }
    orbisk::StreamingService& client = *held;
    if (name == "tags") {
        auto answer = service_get_json(client, "/streams/tags");
        return answer ? tags_array_of(*answer) : service_error_value(answer.error());
    }
    if (name == "recent_titles") {
        return json_or_error(service_recent_list(client, "recent-titles"));
    }
    if (name == "recent_categories") {
        return json_or_error(service_recent_list(client, "recent-categories"));
    }
    if (name == "search_categories") {
        return json_or_error(service_get_json(
            client, "/categories/search?query=" +
                        percent_encoded(trim_white_space(argument)) + "&limit=12"));
    }
    if (name == "viewers") {
        return viewers_reply(client, viewer_sources);
    }
    if (name == "orbisk_overlays") {
        return overlays_reply(client);
    }
    if (name == "chat_modes") {
        return service_reply_value(
            service_request(client, "GET", "/chat/channels/{channel}/policy", std::nullopt));
    }
    if (name == "set_chat_modes") {
        auto body = json::parse_json_value(argument);
        return service_reply_value(service_request(
            client, "PATCH", "/chat/channels/{channel}/settings",
            body ? std::optional<json::Value>(std::move(*body)) : std::nullopt));
    }
    if (name == "refund" || name == "fulfill") {
        const std::string id = redemption_id(argument);
        if (id.empty()) {
            return request_error("no redemption");
        }
        return service_reply_value(service_request(
            client, "POST",
            "/channel-points/{channel}/redemptions/" + id + "/" + std::string(name),
            json::Value(json::Object{})));
    }
    if (name == "emote_used") {
        return service_reply_value(
            service_request(client, "POST", "/emotes/recent",
                            json::Value(json::Object{{"code", json::Value(argument)}})));
    }
    if (name == "emote_collections") {
        std::optional<Session> session = client.current_session();
        if (!session) {
            return request_error("Sign in to Orbisk first");
        }
        return service_reply_value(service_request(
            client, "GET",
            "/emotes?channel=" + percent_encoded(session_user_name(std::move(*session))),
            std::nullopt));
    }
    return request_error("unknown request " + std::string(name));
}

}  // namespace tandra
