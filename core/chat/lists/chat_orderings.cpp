#include "chat/lists/chat_orderings.h"

#include "base/unicode.h"

namespace tandra::chat {

bool case_insensitive_less(std::string_view a, std::string_view b) {
    return to_lower(a) < to_lower(b);
}

std::vector<std::string> sorted_platform_names(std::vector<std::string> names) {
    std::ranges::stable_sort(names, [](const std::string& a, const std::string& b) {
        const bool a_first = a == "orbisk";
        const bool b_first = b == "orbisk";
        return a_first != b_first ? a_first : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

uint64_t badge_weight(const ServiceBadge& badge) {
    const auto priority = static_cast<uint64_t>(badge.priority);
    if (priority < 5) {
        return priority;
    }
    if (badge.name == "broadcaster") {
        return 10;
    }
    if (badge.name == "mod" || badge.name == "moderator") {
        return 11;
    }
    if (badge.name == "subscriber") {
        return 12;
    }
    if (badge.name == "team" || badge.name.starts_with("team-")) {
        return 90;
    }
    return 50;
}

void sort_visible_badges(std::vector<ServiceBadge>& badges) {
    std::ranges::stable_sort(badges, [](const ServiceBadge& a, const ServiceBadge& b) {
        if (a.priority != b.priority) {
            return a.priority < b.priority;
        }
        return case_insensitive_less(a.label, b.label);
    });
}

std::vector<ServiceBadge> role_badges_by_priority(const std::vector<ServiceBadge>& badges) {
    std::vector<ServiceBadge> roles;
    for (const ServiceBadge& badge : badges) {
        if (static_cast<uint64_t>(badge.priority) <= 4) {
            roles.push_back(badge);
        }
    }
    std::ranges::stable_sort(roles, {}, &ServiceBadge::priority);
    return roles;
}

std::vector<ServiceBadge> remaining_badges(const std::vector<ServiceBadge>& badges,
                                           std::string_view primary_name) {
    std::vector<ServiceBadge> rest;
    for (const ServiceBadge& badge : badges) {
        if (badge.name != primary_name && badge.name != "subscriber") {
            rest.push_back(badge);
        }
    }
    std::ranges::stable_sort(rest, {}, badge_weight);
    return rest;
}

void sort_events_by_time(std::vector<ChatEvent>& events) {
    std::ranges::stable_sort(events, {}, &ChatEvent::ts);
}

std::string owner_name_key(const std::map<std::string, std::string, std::less<>>& channel_names,
                           std::string_view owner_id) {
    const auto found = channel_names.find(owner_id);
    return to_lower(found == channel_names.end() || found->second.empty() ? "Unlocked"
                                                                          : found->second);
}

void sort_search_hits(std::vector<GradedHit>& hits) {
    std::ranges::stable_sort(hits, [](const GradedHit& a, const GradedHit& b) {
        return a.grade != b.grade ? a.grade < b.grade : a.position < b.position;
    });
}

std::vector<std::string> picker_platforms(
    const std::vector<std::pair<std::string, json::Value>>& connections,
    const std::vector<std::string>& excluded) {
    static constexpr std::string_view offering[] = {"kick", "youtube", "owncast", "orbisk",
                                                    "twitch"};
    std::vector<std::string> keys;
    for (const auto& [key, state] : connections) {
        const std::string t = find_by_name_in_chat(state, "t");
        const bool linked =
            state.is_object() && (t == "connecting" || t == "retrying" || t == "live");
        if (linked && std::ranges::find(excluded, key) == excluded.end() &&
            std::ranges::find(offering, key) != std::end(offering)) {
            keys.push_back(key);
        }
    }
    return sorted_platform_names(std::move(keys));
}

namespace {

std::string_view trim_marks(std::string_view word, std::string_view marks) {
    word = trim_white_space(word);
    const size_t first = word.find_first_not_of(marks);
    if (first == std::string_view::npos) {
        return {};
    }
    return word.substr(first, word.find_last_not_of(marks) - first + 1);
}

}  // namespace

std::string_view punctuation_trim(std::string_view word) {
    return trim_marks(word, ".,!?;()[]{}\"'`");
}

std::string_view emote_code_trim(std::string_view word) {
    return trim_marks(word, ".,!?;()[]{}\"'`:");
}

}  // namespace tandra::chat
