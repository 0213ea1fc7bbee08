#include "chat/kick/kick_stream_info.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/unicode.h"
#include "chat/chat_bus.h"
#include "chat/kick/kick_channel_lookup.h"
#include "chat/lists/platform_records.h"
#include "chat/readers/chat_readers.h"
#include "chat/web/web_utilities.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"

namespace tandra::chat {

std::expected<KickChannelInfo, std::string> read_kick_channel_info(KickClient& client) {
    auto answer = client.kick_api_json("GET", "/public/v1/channels", std::nullopt);
    if (!answer) {
        return std::unexpected(std::move(answer.error().text));
    }
    const json::Value* channel = at_json_pointer(*answer, "/data/0");
    if (channel == nullptr) {
        return std::unexpected(std::string("Kick didn't send the channel"));
    }
    KickChannelInfo info;
    info.slug = text_at_or_empty(*channel, "slug");
    info.title = text_at_or_empty(*channel, "stream_title");
    if (const json::Value* category = channel->find("category")) {
        info.category = read_kick_category(*category);
    }
    for (const json::Value& tag : array_at(*channel, "custom_tags")) {
        if (const std::string* text = tag.if_string()) {
            info.tags.push_back(*text);
        }
    }
    if (const json::Value* stream = channel->find("stream"); stream && stream->is_object()) {
        const json::Value* live = stream->find("is_live");
        info.live = live != nullptr && live->if_bool() != nullptr && *live->if_bool();
        if (const uint64_t* viewers = json_whole_number(stream->find("viewer_count"))) {
            info.viewers = *viewers;
        }
    }
    return info;
}

KickLiveState refresh_kick_live_state(KickClient& client, ChatBus& bus) {
    auto info = read_kick_channel_info(client);
    if (info && info->live) {
        bus.set_viewer_count(ChatPlatform::kick, info->viewers);
        return {true, info->viewers};
    }
    bus.set_viewer_count(ChatPlatform::kick, std::nullopt);
    return {};
}

std::expected<std::vector<KickCategory>, std::string> search_kick_categories(
    KickClient& client, std::string_view query) {
    const std::string_view trimmed = trim_white_space(query);
    if (trimmed.empty()) {
        return std::vector<KickCategory>{};
    }
    auto answer = client.kick_api_json("GET", "/public/v1/categories?q=" + percent_encode(trimmed),
                                       std::nullopt);
    if (!answer) {
        return std::unexpected(std::move(answer.error().text));
    }
    return read_list(array_at(*answer, "data"), read_kick_category);
}

std::expected<std::vector<KickEmoteGroup>, std::string> fetch_kick_channel_emotes(
    const std::string& web_base, const ApiRoad& road, std::string_view slug) {
    const std::string cleaned = keep_slug_characters(slug);
    if (cleaned.empty()) {
        return std::unexpected(std::string("no Kick channel"));
    }
    ApiRequest request;
    request.address = api_address(web_base, "/emotes/" + cleaned);
    request.headers = {{"Accept", "application/json"}, {"User-Agent", std::string(kick_web_agent)}};
    request.max_bytes = 8'388'608;
    auto answer = api_call(request, road);
    if (!answer) {
        return std::unexpected("Couldn't reach kick.com: " + answer.error());
    }
    if (answer->too_large) {
        return std::unexpected(std::string("Kick's emote list is too large"));
    }
    auto groups = json::parse_json_value(answer->body);
    if (!groups) {
        return std::unexpected(groups.error().message);
    }
    const json::Array* list = groups->if_array();
    return list != nullptr ? read_list(*list, read_kick_emote_group)
                           : std::vector<KickEmoteGroup>{};
}

std::expected<std::vector<KickEmoteGroup>, std::string> fetch_own_kick_channel_emotes(
    KickClient& client, const std::string& web_base, const ApiRoad& road) {
    auto answer = client.kick_api_json("GET", "/public/v1/channels", std::nullopt);
    if (!answer) {
        return std::unexpected(std::move(answer.error().text));
    }
    const json::Value* slug = at_json_pointer(*answer, "/data/0/slug");
    if (slug == nullptr || slug->if_string() == nullptr) {
        return std::unexpected(std::string("Kick didn't say which channel is yours"));
    }
    return fetch_kick_channel_emotes(web_base, road, *slug->if_string());
}

KickTags normalize_kick_tags(const std::vector<std::string>& given) {
    KickTags out;
    for (const std::string& raw : given) {
        const std::string tag(trim_white_space(raw));
        if (tag.empty() || std::ranges::any_of(out.tags, [&](const std::string& kept) {
                return equal_ignoring_ascii_case(kept, tag);
            })) {
            continue;
        }
        if (out.tags.size() >= kick_tag_max_count) {
            out.notices.push_back("tag '" + tag + "' left out: Kick takes " +
                                  std::to_string(kick_tag_max_count) + " tags at most");
            continue;
        }
        out.tags.push_back(tag);
    }
    return out;
}

json::Value kick_stream_info_body(const std::optional<std::string>& title,
                                  const std::optional<uint64_t>& category_id,
                                  const std::optional<std::vector<std::string>>& tags) {
    json::Object body;
    if (title) {
        body.emplace("stream_title", *title);
    }
    if (category_id) {
        body.emplace("category_id", *category_id);
    }
    if (tags) {
        json::Array list;
        for (const std::string& tag : *tags) {
            list.emplace_back(tag);
        }
        body.emplace("custom_tags", std::move(list));
    }
    return body;
}

std::expected<std::vector<std::string>, std::string> update_kick_stream_info(
    KickClient& client, const std::optional<std::string>& title,
    const std::optional<uint64_t>& category_id,
    const std::optional<std::vector<std::string>>& tags) {
    std::optional<std::string> trimmed;
    if (title) {
        trimmed = std::string(trim_white_space(*title));
        if (trimmed->empty()) {
            return std::unexpected(std::string("Kick needs a title"));
        }
    }
    if (category_id == 0u) {
        return std::unexpected(std::string("Pick a category"));
    }
    std::optional<KickTags> cleaned;
    if (tags) {
        cleaned = normalize_kick_tags(*tags);
    }
    if (!title && !category_id && !tags) {
        return std::unexpected(std::string("Nothing to change on Kick"));
    }
    auto answer = client.kick_api_json(
        "PATCH", "/public/v1/channels",
        kick_stream_info_body(trimmed, category_id,
                              cleaned ? std::optional(cleaned->tags) : std::nullopt));
    if (!answer) {
        return std::unexpected(std::move(answer.error().text));
    }
    return cleaned ? std::move(cleaned->notices) : std::vector<std::string>{};
}

std::expected<void, std::string> set_kick_category(KickClient& client, uint64_t category_id) {
    auto updated = update_kick_stream_info(client, std::nullopt, category_id, std::nullopt);
    if (!updated) {
        return std::unexpected(std::move(updated.error()));
    }
    return {};
}

}  // namespace tandra::chat
