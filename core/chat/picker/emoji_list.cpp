#include "chat/picker/emoji_list.h"

#include <algorithm>
#include <array>

#include "base/unicode.h"

namespace tandra::chat {

namespace {

constexpr std::array<std::string_view, 8> category_order = {
    "People", "Nature", "Food", "Activities", "Travel", "Objects", "Symbols", "Flags"};

size_t category_rank(std::string_view name) {
    return static_cast<size_t>(std::ranges::find(category_order, name) - category_order.begin());
}

bool blank(std::string_view line) {
    return trim_white_space(line).empty();
}

}  // namespace

EmojiList parse_emoji_list(std::string_view text) {
    EmojiList list;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const size_t tab = line.find('\t');
        // A comment never holds a tab; the keycap "#" entry starts with "#" and does.
        if ((line.starts_with('#') && tab == std::string_view::npos) || blank(line)) {
            continue;
        }
        if (line.starts_with('@')) {
            list.push_back({std::string(line.substr(1)), {}});
            continue;
        }
        if (tab == std::string_view::npos || list.empty()) {
            continue;
        }
        list.back().entries.push_back(
            {std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
    }
    std::ranges::stable_sort(list, {},
                             [](const EmojiCategory& c) { return category_rank(c.name); });
    return list;
}

const EmojiList& emoji_list() {
    static const EmojiList list = parse_emoji_list(emoji_list_text);
    return list;
}

}  // namespace tandra::chat
