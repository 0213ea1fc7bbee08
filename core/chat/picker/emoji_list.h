#pragma once
// The standard Unicode emoji the emote picker offers beside the platforms' emotes, in categories
// (People, Nature, Food, Activities, Travel, Objects, Symbols, Flags). The list is compiled in as
// text (tools/emoji-list/gen.py makes it), read once on first use and shared read-only.

#include <string>
#include <string_view>
#include <vector>

namespace tandra::chat {

struct EmojiEntry {
    std::string emoji;  // as inserted into a message
    std::string name;   // "grinning face", "flag: Wales"
    friend bool operator==(const EmojiEntry&, const EmojiEntry&) = default;
};

struct EmojiCategory {
    std::string name;
    std::vector<EmojiEntry> entries;
    friend bool operator==(const EmojiCategory&, const EmojiCategory&) = default;
};

using EmojiList = std::vector<EmojiCategory>;

// The compiled-in text: "#" comment lines, "@" category lines, and entry lines of the emoji, a
// tab and its name.
extern const std::string_view emoji_list_text;

// Reads a list text; categories sorted by the picker's order, unknown names last.
EmojiList parse_emoji_list(std::string_view text);

// The built-in list, read on the first call.
const EmojiList& emoji_list();

}  // namespace tandra::chat
