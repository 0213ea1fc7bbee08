#include "chat/picker/picker_looks.h"

#include <array>

#include "base/unicode.h"
#include "json/write.h"

namespace tandra::chat {

namespace {

bool is_true_member(const json::Value& object, std::string_view name) {
    const json::Value* found = object.is_object() ? object.find(name) : nullptr;
    return found != nullptr && found->if_bool() != nullptr && *found->if_bool();
}

}  // namespace

PickerStyle picker_style_for(std::string_view platform) {
    if (platform == "orbisk") {
        return {"orbisk", "#D4AF37", 40, 28, 6, 8, true, "caps", "discs", "badge"};
    }
    if (platform == "twitch") {
        return {"twitch", "#9146FF", 36, 28, 2, 4, false, "bold", "left", "badge"};
    }
    if (platform == "kick") {
        return {"kick", "#53FC18", 40, 32, 4, 6, false, "bold", "top", "veil"};
    }
    if (platform == "youtube") {
        return {"youtube", "#FF0033", 32, 24, 2, 16, false, "plain", "top", "badge"};
    }
    return {"owncast", "#7871FF", 36, 28, 4, 6, false, "bold", "none", "badge"};
}

std::string member_text(const json::Value& value, std::string_view name) {
    const json::Value* found = value.is_object() ? value.find(name) : nullptr;
    if (found == nullptr || found->is_null()) {
        return {};
    }
    if (const std::string* text = found->if_string()) {
        return *text;
    }
    return json::to_compact_text(*found);
}

PickEmote emote_from_json(const json::Value& emote, std::string_view platform,
                          std::string_view source, std::string insert, std::string detail,
                          std::optional<std::string> locked) {
    PickEmote out;
    out.code = member_text(emote, "code");
    out.id = member_text(emote, "id");
    out.animated = is_true_member(emote, "animated") || is_true_member(emote, "isAnimated");
    const json::Value* urls = emote.is_object() ? emote.find("urls") : nullptr;
    if (urls != nullptr && urls->if_array() != nullptr) {
        for (const json::Value& url : *urls->if_array()) {
            if (const std::string* text = url.if_string(); text != nullptr && !text->empty()) {
                out.urls.push_back(*text);
            }
        }
    }
    if (out.urls.empty()) {
        const json::Value* found = emote.is_object() ? emote.find("assetVariants") : nullptr;
        const json::Value variants = found != nullptr ? *found : json::Value();
        std::array<std::string, 3> read;
        constexpr std::array<std::string_view, 3> scales = {"1x", "2x", "4x"};
        for (size_t i = 0; i < scales.size(); ++i) {
            std::string animated =
                out.animated ? member_text(variants, "animated" + std::string(scales[i])) : "";
            read[i] = !animated.empty() ? std::move(animated)
                                        : member_text(variants, "static" + std::string(scales[i]));
        }
        const auto either = [](const std::string& a, const std::string& b) {
            return !a.empty() ? a : b;
        };
        const std::array<std::string, 3> slots = {
            !read[0].empty() ? read[0] : either(read[1], read[2]),
            !read[1].empty() ? read[1] : either(read[0], read[2]),
            !read[2].empty() ? read[2] : either(read[1], read[0])};
        if (!slots[0].empty() || !slots[1].empty() || !slots[2].empty()) {
            out.urls.assign(slots.begin(), slots.end());
        }
    }
    out.zero_width = is_true_member(emote, "zero_width");
    out.platform = std::string(platform);
    out.source = std::string(source);
    out.insert = std::move(insert);
    out.detail = std::move(detail);
    out.locked = std::move(locked);
    out.span = true;
    return out;
}

PickerSection new_emote_section(std::string key, std::string title, SectionIcon icon,
                                std::string kind, std::vector<PickEmote> emotes) {
    PickerSection section;
    section.key = std::move(key);
    section.title = std::move(title);
    section.icon = std::move(icon);
    section.kind = std::move(kind);
    section.locked = !emotes.empty();
    for (const PickEmote& emote : emotes) {
        section.locked = section.locked && emote.locked.has_value();
    }
    section.emotes = std::move(emotes);
    return section;
}

std::string name_initial(std::string_view text) {
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        if (is_alphabetic(*c) || is_number(*c)) {
            std::string one;
            append_utf8(one, *c);
            return to_upper(one);
        }
    }
    return "?";
}

int emoji_category_order(std::string_view category) {
    constexpr std::array<std::string_view, 8> order = {"People",  "Nature",  "Food",
                                                       "Activities", "Travel", "Objects",
                                                       "Symbols", "Flags"};
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == category) {
            return static_cast<int>(i);
        }
    }
    return 8;
}

}  // namespace tandra::chat
