#include "model/text_tokens/text_tokens.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <variant>

#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra {

namespace {

bool holds_token_characters(std::string_view text) {
    return text.find_first_of("${}") != std::string_view::npos;
}

std::string format_either(const LocalTime& now, std::string_view pattern, std::string_view locale) {
    if (pattern.find('%') != std::string_view::npos) {
        return format_percent_pattern(now, pattern, locale);
    }
    return format_letter_pattern(now, pattern, locale);
}

// The "$" names that stand for one fixed letter pattern; matched in exact case.
struct FixedDollarName {
    std::string_view name;
    std::string_view pattern;
};

constexpr std::array<FixedDollarName, 6> fixed_dollar_names{{
    {"date_us_numeric", "MM/dd/yyyy"},
    {"date_reversed_numeric", "dd-MM-yyyy"},
    {"date_numeric", "yyyy-MM-dd"},
    {"time_12h", "hh:mm a"},
    {"time_24h", "HH:mm"},
    {"CurrentSecond2Digits", "ss"},
}};

struct DollarValue {
    std::string_view name;  // untrimmed
};
struct DollarCustom {
    std::string_view pattern;
};
struct DollarScene {};
struct DollarFixed {
    const FixedDollarName* fixed;
};

struct DollarToken {
    std::variant<DollarValue, DollarCustom, DollarScene, DollarFixed> kind;
    size_t length = 0;  // from the "$" on
};

// What `text` (starting with "$") begins with: the token and its length, or nothing.
std::optional<DollarToken> read_dollar_token(std::string_view text) {
    const std::string_view rest = text.substr(1);
    const auto braced =
        [&](std::string_view opening) -> std::optional<std::pair<std::string_view, size_t>> {
        if (!rest.starts_with(opening)) {
            return std::nullopt;
        }
        const size_t close = rest.find('}', opening.size());
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        return std::pair{rest.substr(opening.size(), close - opening.size()), close + 2};
    };
    if (rest.starts_with("{value:")) {
        const auto body = braced("{value:");
        if (!body) {
            return std::nullopt;
        }
        return DollarToken{DollarValue{body->first}, body->second};
    }
    if (rest.starts_with("DateTimeCustom{")) {
        const auto body = braced("DateTimeCustom{");
        if (!body) {
            return std::nullopt;
        }
        return DollarToken{DollarCustom{body->first}, body->second};
    }
    constexpr std::string_view scene_name = "obs_current_scene";
    if (rest.starts_with(scene_name)) {
        return DollarToken{DollarScene{}, scene_name.size() + 1};
    }
    for (const FixedDollarName& fixed : fixed_dollar_names) {
        if (rest.starts_with(fixed.name)) {
            return DollarToken{DollarFixed{&fixed}, fixed.name.size() + 1};
        }
    }
    return std::nullopt;
}

std::string variable_or_empty(const TokenContext& context, std::string_view name) {
    const auto found = context.variables.find(name);
    return found == context.variables.end() ? std::string() : found->second;
}

std::string dollar_replacement(const DollarToken& token, const TokenContext& context) {
    struct Visitor {
        const TokenContext& context;
        std::string operator()(const DollarValue& v) const {
            return variable_or_empty(context, trim_white_space(v.name));
        }
        std::string operator()(const DollarCustom& c) const {
            return format_letter_pattern(context.now, c.pattern, context.locale);
        }
        std::string operator()(const DollarScene&) const { return context.scene; }
        std::string operator()(const DollarFixed& f) const {
            return format_letter_pattern(context.now, f.fixed->pattern, context.locale);
        }
    };
    return std::visit(Visitor{context}, token.kind);
}

constexpr std::array<std::string_view, 6> variable_prefixes{"trigger.", "chat.",   "amount.",
                                                            "raid.",    "output.", "audio."};

// The replacement of one brace token's body, or nothing when it stays as written.
std::optional<std::string> brace_replacement(std::string_view body, const TokenContext& context) {
    const size_t colon = body.find(':');
    const std::string name = ascii_lowered(trim_white_space(body.substr(0, colon)));
    const std::optional<std::string_view> argument =
        colon == std::string_view::npos
            ? std::nullopt
            : std::optional<std::string_view>(trim_white_space(body.substr(colon + 1)));
    if (name == "date") {
        return date_token_text(context.now, argument.value_or(""), context.locale);
    }
    if (name == "time") {
        return time_token_text(context.now, argument.value_or(""), context.locale);
    }
    if (name == "game" || name == "category") {
        return context.category;
    }
    if (name == "title") {
        return context.title;
    }
    if (name == "scene") {
        return context.scene;
    }
    if (name == "tags") {
        std::string joined;
        for (size_t k = 0; k < context.tags.size(); ++k) {
            joined += k == 0 ? "" : ", ";
            joined += context.tags[k];
        }
        return joined;
    }
    if (name == "random") {
        return context.random.empty() ? std::nullopt : std::optional(context.random);
    }
    if (name == "var") {
        return argument ? std::optional(variable_or_empty(context, *argument)) : std::nullopt;
    }
    // Event details ("chat.user", "trigger.amount") are looked up whole, as written.
    if (body.size() > 4) {
        for (std::string_view prefix : variable_prefixes) {
            if (body.starts_with(prefix)) {
                const auto found = context.variables.find(body);
                if (found != context.variables.end()) {
                    return found->second;
                }
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

// Where the brace token opened at `open` closes, or nothing when a line feed, another "{" or
// the end comes first.
std::optional<size_t> brace_token_end(std::string_view text, size_t open) {
    const size_t stop = text.find_first_of("}\n{", open + 1);
    if (stop == std::string_view::npos || text[stop] != '}') {
        return std::nullopt;
    }
    return stop;
}

}  // namespace

std::string expand_time_tokens(std::string_view text, const TokenContext& context) {
    if (!holds_token_characters(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + 16);
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '}') {
            out += '}';
            i += i + 1 < text.size() && text[i + 1] == '}' ? 2 : 1;
            continue;
        }
        if (c == '$') {
            if (const std::optional<DollarToken> token = read_dollar_token(text.substr(i))) {
                out += dollar_replacement(*token, context);
                i += token->length;
            } else {
                out += '$';
                ++i;
            }
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const std::optional<size_t> close = brace_token_end(text, i);
        if (!close) {
            out += '{';
            ++i;
            continue;
        }
        const std::string_view body = text.substr(i + 1, *close - i - 1);
        if (std::optional<std::string> replacement = brace_replacement(body, context)) {
            out += *replacement;
        } else {
            out += text.substr(i, *close - i + 1);
        }
        i = *close + 1;
    }
    return out;
}

namespace {

constexpr std::array<std::string_view, 7> date_presets{"us",   "uk",    "eu",     "iso",
                                                       "long", "short", "weekday"};

bool holds_line_feed_or_brace(std::string_view text) {
    return text.find_first_of("\n{}") != std::string_view::npos;
}

// The brace form of one "$" token, or nothing when the token is kept as written.
std::optional<std::string> converted_dollar_token(const DollarToken& token) {
    if (const auto* value = std::get_if<DollarValue>(&token.kind)) {
        const std::string_view name = trim_white_space(value->name);
        if (name.empty() || holds_line_feed_or_brace(name)) {
            return std::nullopt;
        }
        return "{var:" + std::string(name) + "}";
    }
    if (const auto* custom = std::get_if<DollarCustom>(&token.kind)) {
        const std::string_view pattern = custom->pattern;
        const std::string lowered = ascii_lowered(pattern);
        const bool preset =
            std::find(date_presets.begin(), date_presets.end(), lowered) != date_presets.end();
        if (pattern.empty() || trim_white_space(pattern) != pattern ||
            pattern.find('%') != std::string_view::npos || holds_line_feed_or_brace(pattern) ||
            preset) {
            return std::nullopt;
        }
        return "{date:" + std::string(pattern) + "}";
    }
    if (std::holds_alternative<DollarScene>(token.kind)) {
        return "{scene}";
    }
    const FixedDollarName& fixed = *std::get<DollarFixed>(token.kind).fixed;
    const std::string_view kind = fixed.name.starts_with("date") ? "date" : "time";
    return "{" + std::string(kind) + ":" + std::string(fixed.pattern) + "}";
}

}  // namespace

std::string convert_dollar_tokens(std::string_view text) {
    if (!holds_token_characters(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + 16);
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{' || c == '}') {
            out.append(2, c);
            ++i;
            continue;
        }
        if (c != '$') {
            out += c;
            ++i;
            continue;
        }
        const std::optional<DollarToken> token = read_dollar_token(text.substr(i));
        if (!token) {
            out += '$';
            ++i;
            continue;
        }
        if (std::optional<std::string> converted = converted_dollar_token(*token)) {
            out += *converted;
        } else {
            out += text.substr(i, token->length);
        }
        i += token->length;
    }
    return out;
}

std::string date_token_text(const LocalTime& now, std::string_view argument,
                            std::string_view locale) {
    const std::string preset = ascii_lowered(argument);
    const bool english_month_first =
        locale_language(locale) == "en" && locale_is_month_first(locale);
    std::string_view pattern = argument;
    if (preset.empty()) {
        pattern = locale_is_month_first(locale) ? "%m/%d/%Y" : "%d/%m/%Y";
    } else if (preset == "us") {
        pattern = "%m/%d/%Y";
    } else if (preset == "uk" || preset == "eu") {
        pattern = "%d/%m/%Y";
    } else if (preset == "iso") {
        pattern = "%Y-%m-%d";
    } else if (preset == "long") {
        pattern = english_month_first ? "%B %-d, %Y" : "%-d %B %Y";
    } else if (preset == "short") {
        pattern = english_month_first ? "%b %-d" : "%-d %b";
    } else if (preset == "weekday") {
        pattern = "%A";
    }
    return format_either(now, pattern, locale);
}

std::string time_token_text(const LocalTime& now, std::string_view argument,
                            std::string_view locale) {
    const std::string preset = ascii_lowered(argument);
    std::string_view pattern = argument;
    if (preset == "12" || preset == "12h") {
        pattern = "%-I:%M %p";
    } else if (preset == "24" || preset == "24h") {
        pattern = "%H:%M";
    } else if (preset.empty()) {
        pattern = locale_uses_twelve_hours(locale) ? "%-I:%M %p" : "%H:%M";
    }
    return format_either(now, pattern, locale);
}

}  // namespace tandra
