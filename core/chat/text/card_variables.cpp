#include "chat/text/card_variables.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::chat {

namespace {

std::string present_or(const std::optional<std::string>& value, std::string_view fallback) {
    return value && !value->empty() ? *value : std::string(fallback);
}

std::string or_empty(const std::optional<std::string>& value) {
    return value.value_or("");
}

std::string user(const CardContext& c) {
    return c.display_name && !c.display_name->empty() ? *c.display_name
                                                      : present_or(c.username, "User");
}
std::string username(const CardContext& c) {
    return present_or(c.username, "user");
}
std::string reward(const CardContext& c) {
    return present_or(c.reward_title, "Reward");
}
std::string times(const CardContext& c) {
    return std::to_string(c.times.value_or(1));
}
std::string amount(const CardContext& c) {
    return or_empty(c.amount);
}
std::string months(const CardContext& c) {
    return or_empty(c.months);
}
std::string tier(const CardContext& c) {
    return or_empty(c.tier);
}
std::string viewers(const CardContext& c) {
    return or_empty(c.viewers);
}
std::string message(const CardContext& c) {
    return or_empty(c.message);
}

const std::array<CardVariable, 10> table = {{
    {"User", {"Name", "DisplayName", "Viewer"}, "Display name", user},
    {"Username", {"Handle"}, "Username (@handle)", username},
    {"Reward", {}, "Reward name", reward},
    {"Times", {}, "Redeem count (this user, this reward)", times},
    {"Place", {}, "Ordinal place (1st / 2nd)", card_place_text},
    {"Amount", {}, "Amount of Orbisk currency", amount},
    {"Months", {}, "Subscription months", months},
    {"Tier", {}, "Subscription tier", tier},
    {"Viewers", {}, "Raid viewer count", viewers},
    {"Message", {}, "Viewer's attached message", message},
}};

const CardVariable* variable_named(std::string_view name) {
    for (const CardVariable& row : table) {
        if (equal_ignoring_ascii_case(row.name, name)) {
            return &row;
        }
        for (const std::string_view alias : row.aliases) {
            if (!alias.empty() && equal_ignoring_ascii_case(alias, name)) {
                return &row;
            }
        }
    }
    return nullptr;
}

std::optional<double> read_decimal(std::string_view text) {
    text = trim_white_space(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range)) {
        return std::nullopt;
    }
    return value;
}

// The number a place stands for: a number as it is, a text read as a decimal (a blank text is
// 0), nothing when absent or unreadable.
std::optional<double> place_number_of(const CardPlace& place) {
    if (const double* number = std::get_if<double>(&place)) {
        return *number;
    }
    if (const std::string* text = std::get_if<std::string>(&place)) {
        return trim_white_space(*text).empty() ? std::optional<double>(0) : read_decimal(*text);
    }
    return std::nullopt;
}

std::string plain_decimal(double number) {
    if (number == std::floor(number) && number < 1e21) {
        if (number >= 9223372036854775807.0) {
            return std::to_string(std::numeric_limits<int64_t>::max());
        }
        return std::to_string(static_cast<int64_t>(number));
    }
    // The shortest digits that read back as the same value, never with an exponent.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

const std::array<CardVariable, 10>& card_variables() {
    return table;
}

std::string fill_card_variables(std::string_view text, const CardContext& card) {
    std::string out;
    while (true) {
        const size_t brace = text.find('{');
        if (brace == std::string_view::npos) {
            out += text;
            return out;
        }
        out += text.substr(0, brace);
        size_t letters = brace + 1;
        while (letters < text.size() && is_ascii_letter(text[letters])) {
            ++letters;
        }
        if (letters > brace + 1 && letters < text.size() && text[letters] == '}') {
            const std::string_view name = text.substr(brace + 1, letters - brace - 1);
            if (const CardVariable* row = variable_named(name)) {
                out += row->value(card);
            } else {
                out += text.substr(brace, letters - brace + 1);
            }
            text.remove_prefix(letters + 1);
        } else {
            out += '{';
            text.remove_prefix(brace + 1);
        }
    }
}

std::string card_place_text(const CardContext& card) {
    if (const std::string* text = std::get_if<std::string>(&card.place)) {
        const std::string_view trimmed = trim_white_space(*text);
        if (!trimmed.empty()) {
            return std::string(trimmed);
        }
    }
    if (card.built_in_type) {
        const std::string type = to_lower(*card.built_in_type);
        if (type == "first") {
            return "1st";
        }
        if (type == "second") {
            return "2nd";
        }
    }
    std::optional<double> number;
    if (!std::holds_alternative<std::monostate>(card.place)) {
        number = place_number_of(card.place);
    } else if (card.place_number) {
        number = card.place_number;
    } else {
        number = place_number_of(card.fallback_place);
    }
    return ordinal_text(number);
}

std::string ordinal_text(std::optional<double> number) {
    if (!number || !std::isfinite(*number) || *number <= 0) {
        return {};
    }
    const double value = *number;
    const double hundred = std::fmod(value, 100.0);
    const double ten = std::fmod(value, 10.0);
    std::string_view suffix = "th";
    if (!(hundred >= 11 && hundred <= 13)) {
        if (ten == 1) {
            suffix = "st";
        } else if (ten == 2) {
            suffix = "nd";
        } else if (ten == 3) {
            suffix = "rd";
        }
    }
    return plain_decimal(value) + std::string(suffix);
}

}  // namespace tandra::chat
