#pragma once
// What the emote picker's section builders share: each platform's look, the reading of one emote
// object of an emote collection into a picker emote, a new section, a name's initial and the
// order of the emoji categories.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/records/emote_picker_records.h"
#include "json/value.h"

namespace tandra::chat {

// The look of a platform's tab; any key but "orbisk", "twitch", "kick" and "youtube" (compared
// exactly) gets the Owncast look.
PickerStyle picker_style_for(std::string_view platform);

// A member's text: a string as it is, another non-null value as its compact JSON, else empty.
std::string member_text(const json::Value& value, std::string_view name);

PickEmote emote_from_json(const json::Value& emote, std::string_view platform,
                          std::string_view source, std::string insert, std::string detail,
                          std::optional<std::string> locked);

// Locked when it has emotes and every one has a lock reason; no note, no accent.
PickerSection new_emote_section(std::string key, std::string title, SectionIcon icon,
                                std::string kind, std::vector<PickEmote> emotes);

// The first letter or digit in capitals, "?" without one.
std::string name_initial(std::string_view text);

// People 0, Nature 1, Food 2, Activities 3, Travel 4, Objects 5, Symbols 6, Flags 7, others 8.
int emoji_category_order(std::string_view category);

}  // namespace tandra::chat
