#include "chat/lists/kick_records.h"

#include <algorithm>

#include "chat/lists/platform_records.h"
#include "chat/pictures/badge_pictures.h"

namespace tandra::chat {

namespace {

std::optional<uint64_t> count_member(const json::Value& value, std::string_view member) {
    const json::Value* found = value.find(member);
    return found ? unsigned_value(*found) : std::nullopt;
}

}  // namespace

void KickBadgeArtTable::put(const std::string& channel, std::vector<KickBadgeArt> steps) {
    if (channel.empty()) {
        return;
    }
    std::ranges::stable_sort(steps, {}, &KickBadgeArt::months);
    std::lock_guard guard(lock_);
    channels_[channel] = std::move(steps);
}

std::optional<std::string> KickBadgeArtTable::picture_for(std::string_view channel,
                                                          uint64_t count) const {
    std::lock_guard guard(lock_);
    const auto found = channels_.find(channel);
    if (found == channels_.end() || found->second.empty()) {
        return std::nullopt;
    }
    const std::vector<KickBadgeArt>& steps = found->second;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (step->months <= count) {
            return step->src;
        }
    }
    return steps.front().src;
}

KickBadgeArtTable& kick_badge_art() {
    static KickBadgeArtTable table;
    return table;
}

std::optional<ChatBadge> read_kick_badge(const json::Value& badge, std::string_view channel,
                                         const KickBadgeArtTable& art) {
    std::optional<std::string> type = nonempty_text_member(badge, "type");
    if (!type) {
        return std::nullopt;
    }
    std::optional<std::string> picture;
    if (*type == "subscriber") {
        picture = art.picture_for(channel,
                                  std::max<uint64_t>(count_member(badge, "count").value_or(1), 1));
    }
    if (!picture) {
        picture = kick_badge_address(*type);  // the built-in art, for a type it covers
    }
    std::string label = nonempty_text_member(badge, "text").value_or(*type);
    return ChatBadge{std::move(*type), std::move(label), std::move(picture), false};
}

std::optional<KickBadgeArt> read_kick_badge_art(const json::Value& element) {
    const std::optional<uint64_t> months = count_member(element, "months");
    const json::Value* src = at_pointer(element, "/badge_image/src");
    if (!months || !src || !src->if_string()) {
        return std::nullopt;
    }
    return KickBadgeArt{*months, *src->if_string()};
}

std::optional<KickEmote> read_kick_emote(const json::Value& element) {
    if (!element.is_object()) {
        return std::nullopt;
    }
    std::string id;
    if (const std::optional<uint64_t> number = count_member(element, "id")) {
        id = std::to_string(*number);
    } else if (std::optional<std::string> text = text_member(element, "id")) {
        id = std::move(*text);
    } else {
        return std::nullopt;
    }
    std::optional<std::string> name = nonempty_text_member(element, "name");
    if (!name) {
        return std::nullopt;
    }
    const json::Value* subs = element.find("subscribers_only");
    return KickEmote{std::move(id), std::move(*name), subs && subs->if_bool() && *subs->if_bool()};
}

std::optional<KickEmoteGroup> read_kick_emote_group(const json::Value& group) {
    if (!group.is_object()) {
        return std::nullopt;
    }
    KickEmoteGroup out;
    if (std::optional<std::string> slug = text_member(group, "slug")) {
        out.name = std::move(*slug);
        out.from_slug = true;
    } else if (std::optional<std::string> name = text_member(group, "name")) {
        out.name = std::move(*name);
    } else {
        return std::nullopt;
    }
    if (const json::Value* emotes = group.find("emotes"); emotes && emotes->if_array()) {
        out.emotes = read_list(*emotes->if_array(), read_kick_emote);
    }
    const json::Value* picture = at_pointer(group, "/user/profile_pic");
    out.profile_pic = picture && picture->if_string() ? *picture->if_string() : std::string();
    if (out.emotes.empty()) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> kick_subscription_error_line(const json::Value& entry) {
    std::optional<std::string> error = nonempty_text_member(entry, "error");
    if (!error) {
        return std::nullopt;
    }
    return text_member(entry, "name").value_or("") + ": " + *error;
}

bool kick_subscription_needed(std::string_view event, uint32_t version,
                              const std::set<std::pair<std::string, int64_t>>& existing) {
    return !existing.contains({std::string(event), static_cast<int64_t>(version)});
}

std::string kick_sign_in_error_text(const KickSignInError& error) {
    if (const auto* rejected = std::get_if<kick_sign_in_errors::Rejected>(&error)) {
        return "Kick didn't accept the sign-in (" + rejected->reason +
               "). Sign in with Kick again.";
    }
    if (const auto* unreachable = std::get_if<kick_sign_in_errors::Unreachable>(&error)) {
        return "Couldn't reach Tandra Connect: " + unreachable->reason;
    }
    return "Kick sign-in isn't set up yet. Try again later.";
}

}  // namespace tandra::chat
