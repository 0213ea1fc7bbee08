#include "chat/youtube/youtube_stream_info.h"

#include "base/ascii.h"
#include "base/percent_encoding.h"
#include "base/unicode.h"
#include "chat/chat_bus.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"

namespace tandra::chat {

namespace {

constexpr size_t tag_budget = 500;
constexpr std::string_view no_video_text = "YouTube didn't send the broadcast's video";

const json::Value* member_at(const json::Value& object, std::string_view name) {
    return object.is_object() ? object.find(name) : nullptr;
}

std::string string_or_empty(const json::Value& object, std::string_view name) {
    const json::Value* found = member_at(object, name);
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr ? *text : std::string();
}

json::Value text_or_present(const std::optional<std::string>& given, const json::Value& present,
                            std::string_view name) {
    if (given) {
        return json::Value(*given);
    }
    return json::Value(string_or_empty(present, name));
}

json::Value tags_value(const std::vector<std::string>& tags) {
    json::Array array;
    for (const std::string& tag : tags) {
        array.emplace_back(tag);
    }
    return json::Value(std::move(array));
}

// A snippet's member for comparing: absent tags count as an empty array.
json::Value compared(const json::Value& snippet, std::string_view name, bool tags) {
    const json::Value* found = member_at(snippet, name);
    if (found != nullptr) {
        return *found;
    }
    return tags ? json::Value(json::Array{}) : json::Value(json::Object{{"absent", true}});
}

}  // namespace

std::optional<BroadcastRef> read_broadcast_item(const json::Value& item,
                                                const std::optional<std::string>& excluded) {
    const std::string* id = item.is_object() ? filled_text_at(item, "id") : nullptr;
    const json::Value* snippet = member_at(item, "snippet");
    if (id == nullptr || snippet == nullptr || (excluded && *excluded == *id)) {
        return std::nullopt;
    }
    return BroadcastRef{*id, string_or_empty(*snippet, "liveChatId"),
                        string_or_empty(*snippet, "title"), string_or_empty(*snippet, "channelId")};
}

std::expected<std::optional<BroadcastRef>, YouTubeError> find_broadcast(
    YouTubeClient& client, std::string_view status, const std::optional<std::string>& excluded) {
    auto answer = send_request(client, "GET",
                               "/youtube/v3/liveBroadcasts?part=id,snippet&broadcastStatus=" +
                                   std::string(status) + "&broadcastType=all&maxResults=5");
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    for (const json::Value& item : array_at(*answer, "items")) {
        if (auto broadcast = read_broadcast_item(item, excluded)) {
            return broadcast;
        }
    }
    return std::optional<BroadcastRef>();
}

std::expected<ChosenBroadcast, std::string> current_broadcast(YouTubeClient& client) {
    if (auto followed = client.followed_broadcast()) {
        return ChosenBroadcast{followed->id, true};
    }
    for (const auto& [status, live] : {std::pair{"active", true}, std::pair{"upcoming", false}}) {
        auto found = find_broadcast(client, status);
        if (!found) {
            return std::unexpected(youtube_error_text(found.error()));
        }
        if (*found) {
            return ChosenBroadcast{(*found)->id, live};
        }
    }
    return std::unexpected(std::string("You have no live or scheduled broadcast on YouTube yet"));
}

std::expected<json::Value, std::string> video_snippet(YouTubeClient& client, const std::string& id) {
    auto answer = request_json(client, "GET", "/youtube/v3/videos?part=snippet&id=" + percent_encoded(id));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const json::Value* snippet = at_json_pointer(*answer, "/items/0/snippet");
    if (snippet == nullptr) {
        return std::unexpected(std::string(no_video_text));
    }
    return *snippet;
}

namespace {

std::expected<YouTubeStreamInfo, std::string> stream_info_of(YouTubeClient& client, ChatBus& bus,
                                                             const ChosenBroadcast& chosen) {
    const json::Value snippet = TRY(video_snippet(client, chosen.id));
    YouTubeStreamInfo info;
    info.video_id = chosen.id;
    info.live = chosen.live;
    info.title = string_or_empty(snippet, "title");
    info.description = string_or_empty(snippet, "description");
    info.categoryId = string_or_empty(snippet, "categoryId");
    if (const json::Value* tags = member_at(snippet, "tags"); tags != nullptr && tags->is_array()) {
        for (const json::Value& tag : *tags->if_array()) {
            if (const std::string* text = tag.if_string()) {
                info.tags.push_back(*text);
            }
        }
    }
    if (chosen.live) {
        info.viewers = refresh_viewer_count(client, bus);
    }
    return info;
}

}  // namespace

std::expected<YouTubeStreamInfo, std::string> read_stream_info(YouTubeClient& client, ChatBus& bus) {
    return stream_info_of(client, bus, TRY(current_broadcast(client)));
}

std::expected<std::optional<YouTubeStreamInfo>, std::string> read_followed_stream_info(
    YouTubeClient& client, ChatBus& bus) {
    const std::optional<BroadcastRef> followed = client.followed_broadcast();
    if (!followed) {
        return std::nullopt;
    }
    return TRY(stream_info_of(client, bus, ChosenBroadcast{followed->id, true}));
}

CleanedTags clean_tags(const std::vector<std::string>& tags) {
    CleanedTags cleaned;
    std::vector<std::string> lowered;
    size_t total = 0;
    for (const std::string& given : tags) {
        const std::string tag(trim_white_space(given));
        if (tag.empty()) {
            continue;
        }
        std::string low = to_lower(tag);
        if (std::find(lowered.begin(), lowered.end(), low) != lowered.end()) {
            continue;
        }
        const size_t cost = count_scalars(tag) + (tag.find(' ') != std::string::npos ? 2 : 0) +
                            (cleaned.kept.empty() ? 0 : 1);
        if (total + cost > tag_budget) {
            cleaned.notes.push_back("tag '" + tag + "' left out: YouTube takes " +
                                    std::to_string(tag_budget) + " characters of tags in all");
            continue;
        }
        total += cost;
        cleaned.kept.push_back(tag);
        lowered.push_back(std::move(low));
    }
    return cleaned;
}

json::Value merge_snippet(const json::Value& present, const std::optional<std::string>& title,
                          const std::optional<std::string>& description,
                          const std::optional<std::string>& category_id,
                          const std::optional<std::vector<std::string>>& kept_tags) {
    json::Object merged{{"title", text_or_present(title, present, "title")},
                        {"categoryId", text_or_present(category_id, present, "categoryId")},
                        {"description", text_or_present(description, present, "description")}};
    if (kept_tags) {
        merged["tags"] = tags_value(*kept_tags);
    } else if (const json::Value* tags = member_at(present, "tags")) {
        merged["tags"] = *tags;
    }
    for (const char* name : {"defaultLanguage", "defaultAudioLanguage"}) {
        if (const json::Value* value = member_at(present, name)) {
            merged[name] = *value;
        }
    }
    return json::Value(std::move(merged));
}

std::expected<std::vector<std::string>, std::string> update_stream_info(
    YouTubeClient& client, const std::optional<std::string>& title,
    const std::optional<std::string>& description, const std::optional<std::string>& category_id,
    const std::optional<std::vector<std::string>>& tags) {
    std::optional<std::string> trimmed;
    if (title) {
        trimmed = std::string(trim_white_space(*title));
        if (trimmed->empty()) {
            return std::unexpected(std::string("YouTube needs a title"));
        }
        if (count_scalars(*trimmed) > 100) {
            return std::unexpected(std::string("YouTube titles are at most 100 characters"));
        }
    }
    if (description && description->size() > 5000) {
        return std::unexpected(std::string("YouTube descriptions are at most 5000 bytes"));
    }
    std::optional<CleanedTags> cleaned;
    if (tags) {
        cleaned = clean_tags(*tags);
    }
    const ChosenBroadcast chosen = TRY(current_broadcast(client));
    const json::Value present = TRY(video_snippet(client, chosen.id));
    json::Value merged = merge_snippet(present, trimmed, description, category_id,
                                       cleaned ? std::optional(cleaned->kept) : std::nullopt);
    TRY(request_json(client, "PUT", "/youtube/v3/videos?part=snippet",
                     json::Value(json::Object{{"id", chosen.id}, {"snippet", std::move(merged)}})));
    return cleaned ? cleaned->notes : std::vector<std::string>();
}

std::pair<std::expected<std::vector<std::string>, std::string>, uint32_t>
apply_stream_info_to_video(YouTubeClient& client, const std::string& video_id,
                           const std::optional<std::string>& title,
                           const std::optional<std::string>& category_id,
                           const std::optional<std::vector<std::string>>& tags) {
    auto answer = request_json(client, "GET",
                               "/youtube/v3/videos?part=snippet&id=" + percent_encoded(video_id));
    if (!answer) {
        return {std::unexpected(std::move(answer.error())), 1};
    }
    const json::Value* present = at_json_pointer(*answer, "/items/0/snippet");
    if (present == nullptr) {
        return {std::unexpected(std::string(no_video_text)), 1};
    }
    std::optional<CleanedTags> cleaned;
    if (tags) {
        cleaned = clean_tags(*tags);
    }
    std::vector<std::string> notes = cleaned ? cleaned->notes : std::vector<std::string>();
    json::Value merged = merge_snippet(*present, title, std::nullopt, category_id,
                                       cleaned ? std::optional(cleaned->kept) : std::nullopt);
    if (compared(merged, "title", false) == compared(*present, "title", false) &&
        compared(merged, "categoryId", false) == compared(*present, "categoryId", false) &&
        compared(merged, "tags", true) == compared(*present, "tags", true)) {
        return {std::move(notes), 1};
    }
    auto wrote = request_json(client, "PUT", "/youtube/v3/videos?part=snippet",
                              json::Value(json::Object{{"id", video_id}, {"snippet", std::move(merged)}}));
    if (!wrote) {
        return {std::unexpected(std::move(wrote.error())), 51};
    }
    return {std::move(notes), 51};
}

std::expected<std::vector<VideoCategory>, std::string> video_categories(YouTubeClient& client,
                                                                        std::string_view region) {
    std::string code;
    for (const char c : trim_white_space(region)) {
        if (is_ascii_letter(c) && code.size() < 2) {
            code += ascii_upper(c);
        }
    }
    if (code.size() < 2) {
        code = "US";
    }
    if (auto cached = client.cached_categories(code)) {
        return std::move(*cached);
    }
    const json::Value answer = TRY(request_json(
        client, "GET", "/youtube/v3/videoCategories?part=snippet&regionCode=" + code));
    std::vector<VideoCategory> list;
    for (const json::Value& item : array_at(answer, "items")) {
        const json::Value* assignable = at_json_pointer(item, "/snippet/assignable");
        const std::string* id = item.is_object() ? filled_text_at(item, "id") : nullptr;
        const json::Value* title = at_json_pointer(item, "/snippet/title");
        if (assignable != nullptr && *assignable == json::Value(true) && id != nullptr &&
            title != nullptr && title->if_string() != nullptr && !title->if_string()->empty()) {
            list.push_back({*id, *title->if_string()});
        }
    }
    client.cache_categories(code, list);
    return list;
}

std::optional<uint64_t> refresh_viewer_count(YouTubeClient& client, ChatBus& bus) {
    const std::optional<BroadcastRef> followed = client.followed_broadcast();
    if (!followed) {
        bus.set_viewer_count(ChatPlatform::youtube, std::nullopt);
        return std::nullopt;
    }
    const ViewerCache cache = client.viewer_cache();
    const auto now = std::chrono::steady_clock::now();
    if (cache.asked && now - *cache.asked < client.timings.viewer_interval) {
        return cache.count;
    }
    std::optional<uint64_t> count;
    if (auto answer = send_request(client, "GET",
                                   "/youtube/v3/videos?part=liveStreamingDetails&id=" +
                                       percent_encoded(followed->id))) {
        if (const json::Value* details = at_json_pointer(*answer, "/items/0/liveStreamingDetails")) {
            count = json_count_field(*details, "concurrentViewers");
        }
    }
    client.set_viewer_cache({now, count});
    bus.set_viewer_count(ChatPlatform::youtube, count);
    return count;
}

std::expected<std::optional<std::string>, ChannelTitleFailure> own_channel_title(
    YouTubeClient& client) {
    auto answer = send_request(client, "GET", "/youtube/v3/channels?part=snippet&mine=true");
    if (!answer) {
        return std::unexpected(answer.error().kind == YouTubeErrorKind::SignedOut
                                   ? ChannelTitleFailure::SignedOut
                                   : ChannelTitleFailure::Failed);
    }
    const json::Value* title = at_json_pointer(*answer, "/items/0/snippet/title");
    const std::string* text = title != nullptr ? title->if_string() : nullptr;
    if (text == nullptr || trim_white_space(*text).empty()) {
        return std::optional<std::string>();
    }
    return std::optional<std::string>(std::string(trim_white_space(*text)));
}

std::optional<std::string> channel_title_for_token(const YouTubeEndpoints& endpoints,
                                                   const std::string& access_token) {
    ApiRequest request;
    request.address = api_address(endpoints.api_base, "/youtube/v3/channels?part=snippet&mine=true");
    request.headers = {{"Authorization", "Bearer " + access_token}, {"Accept", "application/json"}};
    request.max_bytes = youtube_answer_max_bytes;
    auto answer = api_call(request, endpoints.road);
    if (!answer || answer->status < 200 || answer->status > 299 || answer->too_large) {
        return std::nullopt;
    }
    auto body = json::parse_json_value(answer->body);
    const json::Value* title = body ? at_json_pointer(*body, "/items/0/snippet/title") : nullptr;
    const std::string* text = title != nullptr ? title->if_string() : nullptr;
    if (text == nullptr || trim_white_space(*text).empty()) {
        return std::nullopt;
    }
    return std::string(trim_white_space(*text));
}

}  // namespace tandra::chat
