#include "chat/kick/kick_channel_lookup.h"

#include <algorithm>

#include "base/ascii.h"
#include "chat/kick/kick_tokens.h"
#include "chat/lists/platform_records.h"
#include "chat/readers/chat_readers.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"

namespace tandra::chat {

std::string keep_slug_characters(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '_') {
            kept += c;
        }
    }
    return kept;
}

std::optional<KickCategory> read_kick_category(const json::Value& value) {
    const uint64_t* id = json_whole_number(value.find("id"));
    auto name = json_string_member(value, "name");
    if (id == nullptr || !name) {
        return std::nullopt;
    }
    return KickCategory{*id, std::move(*name), json_string_member(value, "thumbnail").value_or("")};
}

std::optional<uint64_t> find_kick_chatroom(const std::string& web_base, const ApiRoad& road,
                                           std::string_view slug) {
    const std::string cleaned = keep_slug_characters(slug);
    if (cleaned.empty()) {
        return std::nullopt;
    }
    ApiRequest request;
    request.address = api_address(web_base, "/api/v2/channels/" + cleaned);
    request.headers = {{"Accept", "application/json"}, {"User-Agent", std::string(kick_web_agent)}};
    request.max_bytes = kick_answer_max_bytes;
    auto answer = api_call(request, road);
    if (!answer || answer->status != 200) {
        return std::nullopt;
    }
    auto channel = json::parse_json_value(answer->body);
    if (!channel) {
        return std::nullopt;
    }
    const std::string owner = json_id_text(channel->find("user_id"));
    if (!owner.empty()) {
        kick_badge_art().put(
            owner, read_list(array_at(*channel, "subscriber_badges"), read_kick_badge_art));
    }
    if (const uint64_t* room = json_whole_number(at_json_pointer(*channel, "/chatroom/id"))) {
        return *room;
    }
    return std::nullopt;
}

std::expected<KickStreamKey, std::string> read_kick_stream_key(const std::string& api_base,
                                                               const ApiRoad& road,
                                                               const std::string& access_token) {
    ApiRequest request;
    request.address = api_address(api_base, "/public/v1/channels");
    request.headers = {{"Authorization", "Bearer " + access_token}, {"Accept", "application/json"}};
    request.max_bytes = kick_answer_max_bytes;
    auto answer = api_call(request, road);
    if (!answer) {
        return std::unexpected("Couldn't reach Kick: " + answer.error());
    }
    auto parsed = json::parse_json_value(answer->body);
    const json::Value body = parsed ? std::move(*parsed) : json::Value();
    if (answer->status < 200 || answer->status > 299) {
        const auto detail = kick_error_detail(body);
        return std::unexpected("Kick said " + std::to_string(answer->status) +
                               (detail ? ": " + *detail : ""));
    }
    if (const json::Value* stream = at_json_pointer(body, "/data/0/stream")) {
        auto url = json_string_member(*stream, "url");
        auto key = json_string_member(*stream, "key");
        if (url && key) {
            return KickStreamKey{std::move(*url), std::move(*key)};
        }
    }
    return std::unexpected(std::string(
        "Kick didn't send a stream key. Paste it from Kick's Creator Dashboard › Settings › "
        "Stream URL & Key."));
}

}  // namespace tandra::chat
