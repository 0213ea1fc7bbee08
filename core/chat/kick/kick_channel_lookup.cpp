#include "chat/kick/kick_channel_lookup.h"

#include <algorithm>

#include "base/ascii.h"
#include "chat/kick/kick_tokens.h"
#include "chat/readers/chat_readers.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"

namespace tandra::chat {

namespace {

// The built-in pictures of Kick's badge types.
constexpr std::string_view kick_badge_pictures[] = {
    "og",        "vip",        "bot",       "staff",      "founder",    "sidekick",
    "verified",  "moderator",  "sub_gifter", "subscriber", "broadcaster",
};

}  // namespace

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

NamedLock<KickBadgeArtMap>& kick_badge_art() {
    static NamedLock<KickBadgeArtMap> art("kick badge art");
    return art;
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
        std::vector<std::pair<uint64_t, std::string>> art;
        for (const json::Value& badge : array_at(*channel, "subscriber_badges")) {
            const uint64_t* months = json_whole_number(badge.find("months"));
            const json::Value* src = at_json_pointer(badge, "/badge_image/src");
            if (months != nullptr && src != nullptr && src->if_string() != nullptr) {
                art.emplace_back(*months, *src->if_string());
            }
        }
        std::ranges::stable_sort(art, {}, &std::pair<uint64_t, std::string>::first);
        (*kick_badge_art().strict())[owner] = std::move(art);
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
    request.headers = {{"Authorization", "Bearer " + access_token},
                       {"Accept", "application/json"}};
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

std::optional<ChatBadge> read_kick_badge(const json::Value& item,
                                         const std::string& broadcaster_id) {
    auto type = json_string_member(item, "type");
    if (!type) {
        return std::nullopt;
    }
    ChatBadge badge;
    badge.id = *type;
    badge.label = json_string_member(item, "text").value_or(*type);
    if (*type == "subscriber") {
        const uint64_t* count = json_whole_number(item.find("count"));
        const uint64_t months = count == nullptr || *count == 0 ? 1 : *count;
        auto art = kick_badge_art().strict();
        if (auto found = art->find(broadcaster_id); found != art->end() && !found->second.empty()) {
            const auto& list = found->second;
            badge.image = list.front().second;
            for (const auto& [threshold, picture] : list) {
                if (threshold <= months) {
                    badge.image = picture;
                }
            }
        }
    }
    if (!badge.image && std::ranges::find(kick_badge_pictures, *type) !=
                            std::end(kick_badge_pictures)) {
        badge.image = "tandra-badge:kick/" + *type;
    }
    return badge;
}

}  // namespace tandra::chat
