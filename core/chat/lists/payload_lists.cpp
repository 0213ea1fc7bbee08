#include "chat/lists/payload_lists.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/unicode.h"
#include "json/write.h"

namespace tandra::chat {

std::optional<uint64_t> member_unsigned(const json::Value& value, std::string_view member) {
    const json::Value* found = value.find(member);
    if (!found) {
        return std::nullopt;
    }
    if (const auto* u = std::get_if<uint64_t>(&found->data)) {
        return *u;
    }
    if (std::holds_alternative<int64_t>(found->data)) {
        return 0;  // a negative integer
    }
    if (const auto* d = std::get_if<double>(&found->data)) {
        if (std::isnan(*d) || *d <= 0) {
            return 0;
        }
        if (*d >= 18446744073709551616.0) {
            return std::numeric_limits<uint64_t>::max();
        }
        return static_cast<uint64_t>(*d);
    }
    if (const std::string* text = found->if_string()) {
        std::string_view digits = *text;
        if (digits.starts_with('+')) {
            digits.remove_prefix(1);
        }
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        uint64_t number = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error != std::errc() || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        return number;
    }
    return std::nullopt;
}

std::string find_by_name_in_chat(const json::Value& value, std::string_view member) {
    const json::Value* found = value.find(member);
    if (!found || found->is_null()) {
        return {};
    }
    if (const std::string* text = found->if_string()) {
        return *text;
    }
    return json::to_compact_text(*found);
}

std::vector<std::string_view> json_texts(const json::Array& array) {
    std::vector<std::string_view> texts;
    for (const json::Value& element : array) {
        if (const std::string* text = element.if_string()) {
            texts.emplace_back(*text);
        }
    }
    return texts;
}

std::vector<std::string> json_text_copies(const json::Array& array) {
    std::vector<std::string> texts;
    for (const std::string_view text : json_texts(array)) {
        texts.emplace_back(text);
    }
    return texts;
}

std::vector<std::string> json_nonempty_text_copies(const json::Array& array) {
    std::vector<std::string> texts;
    for (const std::string_view text : json_texts(array)) {
        if (!text.empty()) {
            texts.emplace_back(text);
        }
    }
    return texts;
}

std::vector<std::string> json_lowercase_texts(const json::Array& array) {
    std::vector<std::string> texts;
    for (const std::string_view text : json_texts(array)) {
        texts.push_back(to_lower(text));
    }
    return texts;
}

std::vector<std::string> nonempty_usernames(const json::Array& array) {
    std::vector<std::string> names;
    for (const json::Value& element : array) {
        const json::Value* name = element.find("username");
        if (name && name->if_string() && !name->if_string()->empty()) {
            names.push_back(*name->if_string());
        }
    }
    return names;
}

std::vector<const json::Value*> orbisk_groups(const json::Array& groups) {
    std::vector<const json::Value*> kept;
    for (const json::Value& group : groups) {
        if (find_by_name_in_chat(group, "group") == "orbisk") {
            kept.push_back(&group);
        }
    }
    return kept;
}

std::string underscores_to_spaces(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '_') {
            c = ' ';
        }
    }
    return out;
}

std::vector<ChatBadge> role_badges(const std::vector<std::string>& roles) {
    std::vector<ChatBadge> badges;
    for (const std::string& role : roles) {
        badges.push_back({role, underscores_to_spaces(role), std::nullopt, false});
    }
    return badges;
}

std::vector<ChatBadge> author_badge_list(const std::optional<ServiceBadge>& primary,
                                         const std::optional<ServiceBadge>& subscriber,
                                         const std::vector<ServiceBadge>& rest) {
    std::vector<ChatBadge> badges;
    const auto add = [&](const ServiceBadge& badge, bool rotates) {
        badges.push_back({badge.name, badge.label, badge.image, rotates});
    };
    if (primary) {
        add(*primary, false);
    }
    if (subscriber) {
        add(*subscriber, false);
    }
    for (const ServiceBadge& badge : rest) {
        add(badge, true);
    }
    return badges;
}

std::vector<std::string> split_words(std::string_view text, char separator) {
    std::vector<std::string> words;
    while (!text.empty()) {
        const size_t at = text.find(separator);
        if (at != 0) {
            words.emplace_back(text.substr(0, at));
        }
        if (at == std::string_view::npos) {
            break;
        }
        text.remove_prefix(at + 1);
    }
    return words;
}

}  // namespace tandra::chat
