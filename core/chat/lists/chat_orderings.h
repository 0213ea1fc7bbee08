#pragma once
// The orders of the chat code's lists: the platform names handed to the front end, the badges of
// Orbisk service authors, raid candidates, the events of one poll, the picker's channel emote
// groups and search hits. Every sort here is stable.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/lists/payload_lists.h"
#include "chat/records/chat_event.h"

namespace tandra::chat {

// Byte order of the full Unicode lower-case forms.
bool case_insensitive_less(std::string_view a, std::string_view b);

// "orbisk" first, the rest in byte order, each name once.
std::vector<std::string> sorted_platform_names(std::vector<std::string> names);

// A role priority (0-4) as it is; else by name: "broadcaster" 10, "mod"/"moderator" 11,
// "subscriber" 12, "team" and "team-..." 90, any other 50.
uint64_t badge_weight(const ServiceBadge& badge);
// By priority, then by label without regard to case.
void sort_visible_badges(std::vector<ServiceBadge>& badges);
// The badges of priority 0 to 4 by priority; the first is the author's primary badge.
std::vector<ServiceBadge> role_badges_by_priority(const std::vector<ServiceBadge>& badges);
// The badges other than the primary one and "subscriber", by badge weight.
std::vector<ServiceBadge> remaining_badges(const std::vector<ServiceBadge>& badges,
                                           std::string_view primary_name);

// Most viewers first.
template <typename Candidate>
void sort_by_viewers(std::vector<Candidate>& candidates) {
    std::ranges::stable_sort(candidates, std::greater<>{},
                             [](const Candidate& c) { return static_cast<uint64_t>(c.viewers); });
}
void sort_events_by_time(std::vector<ChatEvent>& events);

// The key of a channel emote group of the picker: its owner's channel name, lower-cased, or
// "unlocked" for an owner without a known name.
std::string owner_name_key(const std::map<std::string, std::string, std::less<>>& channel_names,
                           std::string_view owner_id);

struct GradedHit {
    uint64_t grade = 0;     // smaller is better
    uint64_t position = 0;  // in the catalogue
};
void sort_search_hits(std::vector<GradedHit>& hits);

// The platforms that offer emotes to the picker: those whose connection state ("t") is
// connecting, retrying or live, not excluded, and one of kick, youtube, owncast, orbisk and
// twitch; in platform-name order, each once.
std::vector<std::string> picker_platforms(
    const std::vector<std::pair<std::string, json::Value>>& connections,
    const std::vector<std::string>& excluded);

// A word of a message with white space and the marks . , ! ? ; ( ) [ ] { } " ' ` trimmed from
// both ends; the emote-code trim also trims ":".
std::string_view punctuation_trim(std::string_view word);
std::string_view emote_code_trim(std::string_view word);

}  // namespace tandra::chat
