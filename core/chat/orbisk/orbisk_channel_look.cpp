#include "chat/orbisk/orbisk_channel_look.h"

#include <algorithm>

#include "base/unicode.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"

namespace tandra::chat {

namespace {

constexpr int look_attempts = 3;
constexpr std::chrono::milliseconds look_retry_step{400};

// The member's text trimmed, when some is left.
std::optional<std::string> trimmed_member(const json::Value* object, std::string_view name) {
    const json::Value* member = object != nullptr ? object->find(name) : nullptr;
    const std::string* text = member != nullptr ? member->if_string() : nullptr;
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string_view kept = trim_white_space(*text);
    return kept.empty() ? std::nullopt : std::optional(std::string(kept));
}

std::optional<std::string> https_only(std::optional<std::string> address) {
    return address && address->starts_with("https://") ? address : std::nullopt;
}

bool same_ascii_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

const json::Value* owner_collection(const std::optional<json::Value>& collections,
                                    std::string_view slug) {
    if (!collections) {
        return nullptr;
    }
    for (const json::Value& entry : array_at(*collections, "collections")) {
        const json::Value* type = entry.find("type");
        const auto owner = trimmed_member(&entry, "ownerUsername");
        if (type != nullptr && type->if_string() != nullptr && *type->if_string() == "channel" &&
            owner && same_ascii_letters(*owner, slug)) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

std::string channel_slug(std::string_view channel) {
    std::string slug;
    for (const char c : channel) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_') {
            slug.push_back(c);
        }
    }
    return slug;
}

std::optional<json::Value> get_json_with_retries(const std::string& address, const ApiRoad& road,
                                                 const WorkerPause& pause) {
    for (int attempt = 0; attempt < look_attempts; ++attempt) {
        if (attempt > 0) {
            pause(nullptr, attempt * look_retry_step);
        }
        ApiRequest request;
        request.address = address;
        auto answer = api_call(request, road);
        if (!answer || answer->status >= 400 || answer->too_large) {
            continue;
        }
        if (auto document = json::parse_json_value(answer->body)) {
            return std::move(*document);
        }
    }
    return std::nullopt;
}

std::optional<ChannelLook> fetch_orbisk_channel_look(std::string_view base,
                                                     std::string_view channel, const ApiRoad& road,
                                                     const WorkerPause& pause) {
    const std::string slug = channel_slug(channel);
    if (slug.empty()) {
        return std::nullopt;
    }
    const auto collections =
        get_json_with_retries(api_address(base, "/api/emotes?channel=" + slug), road, pause);
    const auto user = get_json_with_retries(api_address(base, "/api/users/" + slug), road, pause);
    const json::Value* owner = owner_collection(collections, slug);
    const json::Value* record = user && user->is_object() ? &*user : nullptr;
    ChannelLook look;
    look.avatar_url = https_only(trimmed_member(owner, "ownerAvatarUrl"));
    if (!look.avatar_url && record != nullptr) {
        look.avatar_url = https_only(trimmed_member(record, "avatarUrl").or_else([&] {
            return trimmed_member(record, "avatar");
        }));
    }
    look.accent_color = trimmed_member(owner, "ownerAccentColor").or_else([&] {
        return trimmed_member(record, "accentColor");
    });
    if (!look.avatar_url && !look.accent_color) {
        return std::nullopt;
    }
    return look;
}

}  // namespace tandra::chat
