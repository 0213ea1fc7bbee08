#include "answers/live_records/raid_target_reader.h"

#include <algorithm>
#include <bit>
#include <variant>

#include "answers/plain/entry_orders.h"
#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra {

std::optional<std::string> non_blank_string_member(const json::Value& object,
                                                   std::string_view name) {
    const json::Value* member = object.find(name);
    const std::string* text = member ? member->if_string() : nullptr;
    if (!text || trim_white_space(*text).empty()) return std::nullopt;
    return *text;
}

std::optional<LinkedAccount> read_service_linked_identity(const json::Value& entry) {
    auto platform = non_blank_string_member(entry, "platform");
    auto id = non_blank_string_member(entry, "id");
    auto login = non_blank_string_member(entry, "login");
    if (!platform || !id || !login) return std::nullopt;
    auto display = non_blank_string_member(entry, "displayName");
    return LinkedAccount{*platform, *id, *login, display ? *display : *login};
}

std::optional<LinkedAccount> read_client_linked_identity(const json::Value& entry) {
    auto login = non_blank_string_member(entry, "login");
    auto platform = non_blank_string_member(entry, "platform");
    if (!login || !platform) return std::nullopt;
    auto id = non_blank_string_member(entry, "id");
    auto display = non_blank_string_member(entry, "display_name");
    return LinkedAccount{*platform, id ? *id : std::string(), *login, display ? *display : *login};
}

std::optional<RaidTarget> read_raid_target(const json::Value& element, std::string_view own_login,
                                           std::string_view search) {
    auto username = non_blank_string_member(element, "username");
    if (!username) return std::nullopt;
    RaidTarget target;
    target.login = *username;
    target.id = non_blank_string_member(element, "userId").value_or("");
    target.display_name = non_blank_string_member(element, "displayName").value_or(*username);
    std::optional<std::string> avatar = non_blank_string_member(element, "avatarUrl");
    if (!avatar) avatar = non_blank_string_member(element, "avatar");
    if (avatar && avatar->starts_with("https://")) target.avatar = *avatar;
    target.category = non_blank_string_member(element, "category").value_or("");
    target.title = non_blank_string_member(element, "title").value_or("");
    if (const json::Value* linked = element.find("linkedPlatforms")) {
        if (const json::Array* entries = linked->if_array()) {
            for (const json::Value& entry : *entries) {
                if (auto account = read_service_linked_identity(entry)) {
                    target.linked.push_back(std::move(*account));
                }
            }
        }
    }
    if (const json::Value* viewers = element.find("viewerCount")) {
        if (const uint64_t* count = std::get_if<uint64_t>(&viewers->data)) target.viewers = *count;
    }

    if (equal_ignoring_ascii_case(target.login, own_login)) return std::nullopt;
    if (!search.empty() && to_lower(target.login).find(search) == std::string::npos &&
        to_lower(target.display_name).find(search) == std::string::npos &&
        to_lower(target.category).find(search) == std::string::npos) {
        return std::nullopt;
    }
    return target;
}

std::vector<RaidTarget> read_raid_targets(const json::Value& answer, std::string_view own_login,
                                          std::string_view search) {
    std::vector<RaidTarget> targets;
    const json::Value* streams = answer.find("streams");
    if (const json::Array* elements = streams ? streams->if_array() : nullptr) {
        for (const json::Value& element : *elements) {
            if (auto target = read_raid_target(element, own_login, search)) {
                targets.push_back(std::move(*target));
            }
        }
    }
    std::stable_sort(targets.begin(), targets.end(), raid_target_order);
    return targets;
}

bool raid_target_order(const RaidTarget& a, const RaidTarget& b) {
    return count_then_name_before(a.viewers, a.display_name, b.viewers, b.display_name);
}

AvatarLikeness avatar_likeness(std::string_view known, std::string_view other,
                               const PictureHashLookup& picture_hash) {
    if (known.empty() || other.empty()) return AvatarLikeness::unknown;
    if (known == other) return AvatarLikeness::same;
    const std::optional<uint64_t> a = picture_hash(known);
    const std::optional<uint64_t> b = picture_hash(other);
    if (!a || !b) return AvatarLikeness::unknown;
    return std::popcount(*a ^ *b) < 11 ? AvatarLikeness::same : AvatarLikeness::different;
}

}  // namespace tandra
