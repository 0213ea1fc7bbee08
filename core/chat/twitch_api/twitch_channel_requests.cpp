#include "chat/twitch_api/twitch_channel_requests.h"

#include <algorithm>

#include "base/percent_encoding.h"
#include "chat/workers/json_members.h"
#include "base/unicode.h"

namespace tandra::chat {

namespace {

bool is_success(uint16_t status) { return status >= 200 && status <= 299; }

std::string message_or_status(const json::Value& body, uint16_t status) {
    return twitch_error_text(body).value_or("Twitch said " + std::to_string(status));
}

}  // namespace

TwitchDone start_twitch_raid(TwitchClient& client, const std::string& target_id) {
    auto me = twitch_me(client);
    if (!me) {
        return std::unexpected(std::move(me.error().text));
    }
    if (trim_white_space(target_id).empty()) {
        return std::unexpected(std::string("Choose a channel to raid"));
    }
    if (target_id == me->user_id) {
        return std::unexpected(std::string("You can't raid your own channel"));
    }
    auto answer = twitch_call(client, "POST",
                              "/helix/raids?from_broadcaster_id=" + percent_encoded(me->user_id) +
                                  "&to_broadcaster_id=" + percent_encoded(target_id),
                              std::nullopt);
    if (!answer) {
        return std::unexpected(std::move(answer.error().text));
    }
    const uint16_t status = answer->status;
    if (is_success(status)) {
        return {};
    }
    switch (status) {
        case 401:
        case 403: {
            std::string text = "Twitch didn't allow that";
            if (auto message = twitch_error_text(answer->body)) {
                text += " (" + *message + ")";
            }
            return std::unexpected(std::move(text));
        }
        case 409:
            return std::unexpected(
                std::string("Twitch already has a raid counting down for this channel"));
        case 429:
            return std::unexpected(
                std::string("Twitch asked to slow down: too many raids in a short time"));
        default:
            return std::unexpected(message_or_status(answer->body, status));
    }
}

TwitchDone cancel_twitch_raid(TwitchClient& client) {
    auto me = twitch_me(client);
    if (!me) {
        return std::unexpected(std::move(me.error().text));
    }
    auto answer = twitch_call(client, "DELETE",
                              "/helix/raids?broadcaster_id=" + percent_encoded(me->user_id),
                              std::nullopt);
    if (!answer) {
        return std::unexpected(std::move(answer.error().text));
    }
    if (is_success(answer->status)) {
        return {};
    }
    if (answer->status == 404) {
        return std::unexpected(
            std::string("Twitch has no raid counting down (it may have gone out already)"));
    }
    return std::unexpected(message_or_status(answer->body, answer->status));
}

std::expected<std::string, std::string> twitch_stream_key(TwitchClient& client) {
    auto me = twitch_me(client);
    if (!me) {
        return std::unexpected(std::move(me.error().text));
    }
    auto answer = twitch_get_json(
        client, "GET", "/helix/streams/key?broadcaster_id=" + percent_encoded(me->user_id),
        std::nullopt);
    if (!answer) {
        return std::unexpected(std::move(answer.error().text));
    }
    const json::Value* key = at_json_pointer(*answer, "/data/0/stream_key");
    const std::string* text = key != nullptr ? key->if_string() : nullptr;
    if (text == nullptr || text->empty()) {
        return std::unexpected(std::string("Twitch didn't send the stream key"));
    }
    return *text;
}

std::expected<std::string, std::string> fetch_twitch_stream_key(
    TwitchHosts hosts, std::string client_id, TwitchTokens tokens,
    std::function<void(const TwitchTokens&)> store) {
    TwitchClient client(std::move(hosts), std::move(client_id), std::move(tokens),
                        std::move(store));
    return twitch_stream_key(client);
}

std::expected<std::string, std::string> fetch_twitch_stream_key_after_sign_in(
    TwitchHosts hosts, std::string client_id, TwitchTokens tokens) {
    TokenCheck check = check_twitch_token(hosts.identity, hosts.road, tokens.access_token);
    if (std::holds_alternative<TokenNotValid>(check)) {
        return std::unexpected(std::string(twitch_signed_out_text));
    }
    if (auto* text = std::get_if<std::string>(&check)) {
        return std::unexpected(std::move(*text));
    }
    TwitchClient client(std::move(hosts), std::move(client_id), std::move(tokens));
    client.cache_me(std::get<TwitchIdentity>(check));
    return twitch_stream_key(client);
}

TwitchDone set_twitch_category(TwitchClient& client, const std::string& category_id) {
    auto updated = update_twitch_channel(client, std::nullopt, category_id, std::nullopt);
    if (!updated) {
        return std::unexpected(std::move(updated.error()));
    }
    return {};
}

std::expected<std::vector<TwitchCategory>, std::string> search_twitch_categories(
    TwitchClient& client, const std::string& query) {
    const std::string_view trimmed = trim_white_space(query);
    std::vector<TwitchCategory> found;
    if (trimmed.empty()) {
        return found;
    }
    auto answer = twitch_get_json(
        client, "GET", "/helix/search/categories?query=" + percent_encoded(trimmed) + "&first=20",
        std::nullopt);
    if (!answer) {
        return std::unexpected(std::move(answer.error().text));
    }
    const json::Value* data = answer->find("data");
    const json::Array* elements = data != nullptr ? data->if_array() : nullptr;
    if (elements == nullptr) {
        return found;
    }
    for (const json::Value& element : *elements) {
        const std::string* id = filled_text_at(element, "id");
        const std::string* name = filled_text_at(element, "name");
        if (id == nullptr || name == nullptr) {
            continue;
        }
        const json::Value* art = element.find("box_art_url");
        const std::string* art_text = art != nullptr ? art->if_string() : nullptr;
        found.push_back({*id, *name, art_text != nullptr ? *art_text : std::string()});
    }
    return found;
}

json::Value twitch_channel_update_body(const std::optional<std::string>& title,
                                       const std::optional<std::string>& category_id,
                                       const std::optional<std::vector<std::string>>& tags) {
    json::Object body;
    if (title) {
        body["title"] = *title;
    }
    if (category_id) {
        body["game_id"] = *category_id;
    }
    if (tags) {
        json::Array list;
        for (const std::string& tag : *tags) {
            list.emplace_back(tag);
        }
        body["tags"] = std::move(list);
    }
    return body;
}

TwitchTags normalize_twitch_tags(const std::vector<std::string>& given) {
    TwitchTags out;
    std::vector<std::string> lowered;
    for (const std::string& raw : given) {
        const std::string tag(trim_white_space(raw));
        if (tag.empty()) {
            continue;
        }
        std::string cleaned;
        size_t length = 0;
        for (size_t pos = 0; pos < tag.size();) {
            const size_t start = pos;
            const std::optional<char32_t> c = decode_utf8_at(tag, pos);
            if (c && (is_alphabetic(*c) || is_number(*c))) {
                cleaned.append(tag, start, pos - start);
                ++length;
            }
        }
        const std::string quoted = "tag '" + tag + "' ";
        if (cleaned.empty()) {
            out.notices.push_back(quoted + "left out: Twitch takes letters and numbers only");
            continue;
        }
        if (length > twitch_tag_max_length) {
            out.notices.push_back(quoted + "left out: Twitch takes " +
                                  std::to_string(twitch_tag_max_length) + " characters at most");
            continue;
        }
        std::string lower = to_lower(cleaned);
        if (std::ranges::find(lowered, lower) != lowered.end()) {
            continue;
        }
        if (out.tags.size() >= twitch_tag_max_count) {
            out.notices.push_back(quoted + "left out: Twitch takes " +
                                  std::to_string(twitch_tag_max_count) + " tags at most");
            continue;
        }
        if (cleaned != tag) {
            out.notices.push_back(quoted + "sent as '" + cleaned + "'");
        }
        lowered.push_back(std::move(lower));
        out.tags.push_back(std::move(cleaned));
    }
    return out;
}

std::expected<std::vector<std::string>, std::string> update_twitch_channel(
    TwitchClient& client, const std::optional<std::string>& title,
    const std::optional<std::string>& category_id,
    const std::optional<std::vector<std::string>>& tags) {
    std::optional<std::string> trimmed_title;
    if (title) {
        trimmed_title = std::string(trim_white_space(*title));
        if (trimmed_title->empty()) {
            return std::unexpected(std::string("Twitch needs a title"));
        }
        if (count_scalars(*trimmed_title) > 140) {
            return std::unexpected(std::string("Twitch titles are at most 140 characters"));
        }
    }
    std::optional<std::string> trimmed_category;
    if (category_id) {
        trimmed_category = std::string(trim_white_space(*category_id));
        if (trimmed_category->empty()) {
            return std::unexpected(std::string("Pick a category"));
        }
    }
    std::optional<TwitchTags> cleaned;
    if (tags) {
        cleaned = normalize_twitch_tags(*tags);
    }
    if (!title && !category_id && !tags) {
        return std::unexpected(std::string("Nothing to change on Twitch"));
    }
    auto me = twitch_me(client);
    if (!me) {
        return std::unexpected(std::move(me.error().text));
    }
    auto answer = twitch_get_json(
        client, "PATCH", "/helix/channels?broadcaster_id=" + percent_encoded(me->user_id),
        twitch_channel_update_body(trimmed_title, trimmed_category,
                                   cleaned ? std::optional(cleaned->tags) : std::nullopt));
    if (!answer) {
        return std::unexpected(std::move(answer.error().text));
    }
    return cleaned ? std::move(cleaned->notices) : std::vector<std::string>{};
}

}  // namespace tandra::chat
