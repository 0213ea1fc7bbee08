#include "answers/parsed/stream_tag_slugs.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "base/unicode.h"

namespace tandra {

namespace {

inline constexpr size_t slug_limit = 32;

bool kept(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
}

}  // namespace

std::string slugify(std::string_view text) {
    // Lowered in full, so that a character whose lower case is an ASCII letter (the Kelvin sign)
    // counts as that letter.
    const std::string lowered = to_lower(trim_white_space(text));
    std::string slug;
    size_t pos = 0;
    // Every character written is ASCII, so bytes count characters.
    while (slug.size() < slug_limit) {
        const std::optional<char32_t> c = decode_utf8_at(lowered, pos);
        if (!c) {
            break;
        }
        if (kept(*c)) {
            slug.push_back(static_cast<char>(*c));
        } else if (slug.empty() || slug.back() != '-') {
            slug.push_back('-');
        }
    }
    const size_t first = slug.find_first_not_of('-');
    if (first == std::string::npos) {
        return {};
    }
    return slug.substr(first, slug.find_last_not_of('-') - first + 1);
}

std::vector<std::string> tag_slugs(const json::Value& object) {
    std::vector<std::string> slugs;
    const json::Value* tags = object.find("tags");
    const json::Array* list = tags != nullptr ? tags->if_array() : nullptr;
    if (list == nullptr) {
        return slugs;
    }
    for (const json::Value& tag : *list) {
        const std::string* text = tag.if_string();
        if (text == nullptr) {
            continue;
        }
        if (std::string slug = slugify(*text); !slug.empty()) {
            slugs.push_back(std::move(slug));
        }
    }
    return slugs;
}

}  // namespace tandra
