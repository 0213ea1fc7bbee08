#pragma once
// The badges shown beside an Orbisk service chat author's name: read from the author object of a
// message (roles in three shapes, staff, bot and partner flags, the subscription and gift badges,
// the badges the author chose and the badge catalogue that travels with the message), ranked, at
// most five kept, the primary and subscriber badges first. Role badges use built-in pictures
// ("tandra-badge:orbisk/<key>"); every other badge uses the service's addresses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

struct RankedBadge {
    std::string key;  // trimmed, lower-cased
    std::string image;
    std::string label;
    int64_t rank = 0;  // smaller first
};

struct BadgeDefinition {
    std::string key;
    std::string id;
    std::optional<int64_t> priority;
    std::string category;  // ASCII lower-cased
    std::string source;    // ASCII lower-cased
    std::optional<std::string> label;
    std::optional<std::string> static_picture;
    std::optional<std::string> animated_picture;
    json::Object metadata;
};

inline constexpr std::string_view orbisk_badge_picture_prefix = "tandra-badge:orbisk/";

// A copy of the member's text when it is a JSON string of at least one byte.
std::optional<std::string> json_text_member(const json::Value& value, std::string_view name);

// The role's display title and rank.
std::optional<std::pair<std::string, int64_t>> orbisk_role_title(std::string_view key);

// "_" and "-" as spaces, single spaces, each word's first letter or digit in capitals
// ("early-supporter" gives "Early Supporter").
std::string title_from_slug(std::string_view id);

void add_role_badge(std::vector<RankedBadge>& badges, std::string_view key,
                    std::optional<std::string> label);
void add_badge(std::vector<RankedBadge>& badges, RankedBadge badge);
void read_badge_definition(std::vector<BadgeDefinition>& catalogue, const json::Value& entry);
std::optional<RankedBadge> definition_to_badge(const BadgeDefinition& definition);

std::vector<ChatBadge> read_orbisk_author_badges(const json::Value& author);

}  // namespace tandra::chat
