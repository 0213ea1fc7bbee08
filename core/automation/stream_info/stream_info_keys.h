#pragma once
// The small key rules every stream-info operation shares: how a category is keyed and how
// category names compare, the order platforms are listed in and the names they are shown by.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/parsed/stream_info.h"
#include "answers/replies/collect_steps.h"

namespace tandra {

// The lower-case forms of the text's letters and digits (Unicode), everything else dropped.
// Two category names match when their fold keys are equal; an empty key matches nothing.
std::string fold_key(std::string_view text);

// The slug when present and not empty (as stored), else the trimmed name when not empty.
std::optional<std::string> category_key(const Category& category);

// "orbisk" 0, "twitch" 1, "kick" 2, "youtube" 3, "owncast" 4; every other key after them all.
uint64_t platform_order(std::string_view platform);

// Sorted by platform order (stable: unknown keys keep their order), neighbouring repeats dropped.
std::vector<std::string> in_platform_order(std::vector<std::string> platforms);

// platform_display_name: "Kick", "Tandra", "Orbisk", "Twitch", "YouTube", "Owncast".

std::string join_with_semicolons(const std::vector<std::string>& texts);
std::string join_texts(const std::vector<std::string>& texts, std::string_view between);

// A tag as a session tag: trimmed, lower case, each run of characters other than ASCII
// letters and digits one "-", its first 32 characters, "-" trimmed at both ends.
std::string session_tag_form(std::string_view tag);
// The session-tag forms of the tags, in order, the empty ones left out.
std::vector<std::string> session_tags_of(const std::vector<std::string>& tags);

// An unsigned decimal number: an optional "+", then digits, no overflow; none otherwise.
std::optional<uint64_t> read_decimal_u64(std::string_view text);

bool is_blank(std::string_view text);
std::string trimmed(std::string_view text);

}  // namespace tandra
