#include "chat/lists/platform_records.h"

namespace tandra::chat {

std::optional<std::string> text_member(const json::Value& value, std::string_view member) {
    const json::Value* found = value.find(member);
    if (!found || !found->if_string()) {
        return std::nullopt;
    }
    return *found->if_string();
}

std::optional<std::string> nonempty_text_member(const json::Value& value, std::string_view member) {
    std::optional<std::string> text = text_member(value, member);
    if (text && text->empty()) {
        return std::nullopt;
    }
    return text;
}

std::optional<uint64_t> unsigned_value(const json::Value& value) {
    if (const auto* u = std::get_if<uint64_t>(&value.data)) {
        return *u;
    }
    return std::nullopt;
}

const json::Value* at_pointer(const json::Value& value, std::string_view pointer) {
    const json::Value* at = &value;
    while (!pointer.empty()) {
        if (pointer.front() != '/') {
            return nullptr;
        }
        pointer.remove_prefix(1);
        const size_t end = pointer.find('/');
        at = at->find(pointer.substr(0, end));
        if (!at) {
            return nullptr;
        }
        pointer = end == std::string_view::npos ? std::string_view() : pointer.substr(end);
    }
    return at;
}

std::optional<TwitchUser> read_twitch_user(const json::Value& element) {
    std::optional<std::string> id = nonempty_text_member(element, "id");
    if (!id) {
        return std::nullopt;
    }
    std::string name = nonempty_text_member(element, "display_name")
                           .value_or(text_member(element, "login").value_or(""));
    return TwitchUser{std::move(*id), std::move(name),
                      nonempty_text_member(element, "profile_image_url")};
}

std::optional<PlatformCategory> read_twitch_category(const json::Value& element) {
    std::optional<std::string> id = nonempty_text_member(element, "id");
    std::optional<std::string> name = nonempty_text_member(element, "name");
    if (!id || !name) {
        return std::nullopt;
    }
    return PlatformCategory{std::move(*id), std::move(*name),
                            nonempty_text_member(element, "box_art_url")};
}

std::optional<TwitchEmote> read_twitch_emote(const json::Value& element) {
    std::optional<std::string> id = nonempty_text_member(element, "id");
    std::optional<std::string> name = nonempty_text_member(element, "name");
    if (!id || !name) {
        return std::nullopt;
    }
    bool animated = false;
    if (const json::Value* format = element.find("format"); format && format->if_array()) {
        for (const json::Value& entry : *format->if_array()) {
            animated = animated || (entry.if_string() && *entry.if_string() == "animated");
        }
    }
    std::optional<std::string> owner = nonempty_text_member(element, "owner_id");
    if (!owner) {
        owner = nonempty_text_member(element, "broadcaster_id");
    }
    return TwitchEmote{std::move(*id), std::move(*name),
                       text_member(element, "emote_type").value_or(""), animated, std::move(owner)};
}

std::optional<ChatBadge> read_twitch_chat_badge(const json::Value& element,
                                                const TwitchBadgeCatalogue& catalogue) {
    std::optional<std::string> set_id = nonempty_text_member(element, "set_id");
    if (!set_id) {
        return std::nullopt;
    }
    const std::string version = text_member(element, "id").value_or("");
    const auto found = catalogue.find({*set_id, version});
    if (found == catalogue.end()) {
        return ChatBadge{*set_id, *set_id, std::nullopt, false};
    }
    std::optional<std::string> image;
    if (!found->second.image.empty()) {
        image = found->second.image;
    }
    return ChatBadge{*set_id, found->second.title, std::move(image), false};
}

void read_kick_subscription(const json::Value& element, std::optional<uint64_t> broadcaster_id,
                            std::set<std::pair<std::string, int64_t>>& subscribed) {
    if (const json::Value* owner = element.find("broadcaster_user_id"); owner && broadcaster_id) {
        if (const std::optional<uint64_t> id = unsigned_value(*owner);
            id && *id != *broadcaster_id) {
            return;
        }
    }
    const std::optional<std::string> event = text_member(element, "event");
    const json::Value* version = element.find("version");
    const std::optional<uint64_t> number = version ? unsigned_value(*version) : std::nullopt;
    if (!event || !number || *number > static_cast<uint64_t>(INT64_MAX)) {
        return;
    }
    subscribed.emplace(*event, static_cast<int64_t>(*number));
}

std::optional<YouTubeBroadcast> read_youtube_broadcast(const json::Value& element,
                                                       std::optional<std::string_view> leave_out) {
    std::optional<std::string> id = nonempty_text_member(element, "id");
    if (!id || (leave_out && *id == *leave_out)) {
        return std::nullopt;
    }
    const json::Value* snippet = element.find("snippet");
    if (!snippet) {
        return std::nullopt;
    }
    return YouTubeBroadcast{std::move(*id),
                            nonempty_text_member(*snippet, "liveChatId").value_or(""),
                            nonempty_text_member(*snippet, "title").value_or(""),
                            nonempty_text_member(*snippet, "channelId").value_or("")};
}

std::optional<std::pair<std::string, std::string>> read_youtube_category(
    const json::Value& element) {
    const json::Value* assignable = at_pointer(element, "/snippet/assignable");
    if (!assignable || !assignable->if_bool() || !*assignable->if_bool()) {
        return std::nullopt;
    }
    std::optional<std::string> id = nonempty_text_member(element, "id");
    const json::Value* snippet = element.find("snippet");
    std::optional<std::string> title =
        snippet ? nonempty_text_member(*snippet, "title") : std::nullopt;
    if (!id || !title) {
        return std::nullopt;
    }
    return std::pair{std::move(*id), std::move(*title)};
}

bool is_stream_with_key(const json::Value& element, std::string_view stream_key) {
    const json::Value* name = at_pointer(element, "/cdn/ingestionInfo/streamName");
    return name && name->if_string() && *name->if_string() == stream_key;
}

std::optional<OwncastEmoji> read_owncast_emoji(const json::Value& element,
                                               std::string_view server_base) {
    std::optional<std::string> name = text_member(element, "name");
    std::optional<std::string> url = text_member(element, "url");
    if (!name || !url) {
        return std::nullopt;
    }
    if (!url->starts_with("http")) {
        const size_t rest = url->find_first_not_of('/');
        *url = std::string(server_base) + "/" +
               (rest == std::string::npos ? std::string() : url->substr(rest));
    }
    return OwncastEmoji{std::move(*name), std::move(*url)};
}

bool is_emote_change(const json::Value& entry) {
    return text_member(entry, "key") == "emotes";
}

std::optional<std::string> read_service_user_name(const json::Value& user) {
    std::optional<std::string> name = nonempty_text_member(user, "displayName");
    return name ? name : nonempty_text_member(user, "username");
}

std::vector<std::string> text_list(const json::Array& array) {
    std::vector<std::string> texts;
    for (const json::Value& element : array) {
        if (const std::string* text = element.if_string()) {
            texts.push_back(*text);
        }
    }
    return texts;
}

std::vector<uint64_t> number_list(const json::Array& array) {
    std::vector<uint64_t> numbers;
    for (const json::Value& element : array) {
        if (const std::optional<uint64_t> number = unsigned_value(element)) {
            numbers.push_back(*number);
        }
    }
    return numbers;
}

}  // namespace tandra::chat
