#include "automation/stream_info/stream_info_keys.h"

#include <algorithm>
#include <limits>

#include "base/unicode.h"

namespace tandra {

std::string fold_key(std::string_view text) {
    std::string key;
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        if (is_alphabetic(*c) || is_number(*c)) {
            append_lower_case(key, *c);
        }
    }
    return key;
}

std::optional<uint64_t> read_decimal_u64(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<uint64_t>(c - '0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

bool is_blank(std::string_view text) {
    return trim_white_space(text).empty();
}

std::string trimmed(std::string_view text) {
    return std::string(trim_white_space(text));
}

std::optional<std::string> category_key(const Category& category) {
    if (category.slug && !category.slug->empty()) {
        return *category.slug;
    }
    std::string name = trimmed(category.name);
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

uint64_t platform_order(std::string_view platform) {
    static constexpr std::string_view order[] = {"orbisk", "twitch", "kick", "youtube", "owncast"};
    for (uint64_t i = 0; i < std::size(order); ++i) {
        if (order[i] == platform) {
            return i;
        }
    }
    return std::numeric_limits<uint64_t>::max();
}

std::vector<std::string> in_platform_order(std::vector<std::string> platforms) {
    std::stable_sort(platforms.begin(), platforms.end(), [](const auto& a, const auto& b) {
        return platform_order(a) < platform_order(b);
    });
    platforms.erase(std::unique(platforms.begin(), platforms.end()), platforms.end());
    return platforms;
}

std::string join_texts(const std::vector<std::string>& texts, std::string_view between) {
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            joined += between;
        }
        joined += texts[i];
    }
    return joined;
}

std::string join_with_semicolons(const std::vector<std::string>& texts) {
    return join_texts(texts, "; ");
}

std::string session_tag_form(std::string_view tag) {
    const std::string lower = to_lower(trim_white_space(tag));
    std::string form;
    bool in_run = false;
    for (const char c : lower) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (keep) {
            form += c;
            in_run = false;
        } else if (!in_run) {
            form += '-';
            in_run = true;
        }
    }
    if (form.size() > 32) {
        form.resize(32);
    }
    const size_t first = form.find_first_not_of('-');
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = form.find_last_not_of('-');
    return form.substr(first, last - first + 1);
}

std::vector<std::string> session_tags_of(const std::vector<std::string>& tags) {
    std::vector<std::string> forms;
    for (const std::string& tag : tags) {
        std::string form = session_tag_form(tag);
        if (!form.empty()) {
            forms.push_back(std::move(form));
        }
    }
    return forms;
}

}  // namespace tandra
