#include "model/effects/shader_header.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "base/ascii.h"
#include "base/unicode.h"
#include "model/state/shader_number.h"

namespace tandra {

namespace {

std::string_view trim(std::string_view text) {
    return trim_white_space(text);
}

bool is_identifier(std::string_view text) {
    if (text.empty() || !(is_ascii_letter(text[0]) || text[0] == '_')) {
        return false;
    }
    return std::ranges::all_of(
        text, [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; });
}

bool equals_ascii_nocase(std::string_view text, std::string_view lower) {
    return std::ranges::equal(text, lower, [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// Digits with an optional point and an optional exponent: "5", "5.", ".5", "1e-3".
bool is_decimal_form(std::string_view t) {
    size_t i = 0;
    size_t digits = 0;
    while (i < t.size() && is_ascii_digit(t[i])) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && is_ascii_digit(t[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            ++i;
        }
        const size_t exponent_start = i;
        while (i < t.size() && is_ascii_digit(t[i])) {
            ++i;
        }
        if (i == exponent_start) {
            return false;
        }
    }
    return i == t.size();
}

// A decimal floating-point number with an optional sign, or "inf", "infinity" or "nan" in any
// case. Too large a magnitude reads as an infinity, too small as zero.
std::optional<double> read_decimal(std::string_view text) {
    bool negative = false;
    std::string_view t = text;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    double value = 0;
    if (equals_ascii_nocase(t, "inf") || equals_ascii_nocase(t, "infinity")) {
        value = std::numeric_limits<double>::infinity();
    } else if (equals_ascii_nocase(t, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
    } else if (is_decimal_form(t)) {
        // strtod saturates out-of-range magnitudes; the C locale keeps "." the decimal point
        // whatever locale the process runs in.
        static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
        const std::string copy(t);
        value = strtod_l(copy.c_str(), nullptr, c_locale);
    } else {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Digits with an optional sign, within 64 bits.
std::optional<int64_t> read_whole(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::ranges::all_of(digits, is_ascii_digit)) {
        return std::nullopt;
    }
    // from_chars takes "-" but not "+".
    const std::string_view signed_text = text[0] == '+' ? digits : text;
    int64_t value = 0;
    const auto [end, error] =
        std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), value);
    if (error != std::errc{} || end != signed_text.data() + signed_text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> hex_digit(char c) {
    if (is_ascii_digit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

struct Range {
    double min = 0;
    double max = 0;
};

// The range, default text and unit of what follows a param's "=".
struct ValueParts {
    std::optional<Range> range;
    std::string_view default_text;
    std::optional<std::string> unit;
};

Result<ValueParts> split_value_parts(std::string_view after_equals) {
    const size_t open = after_equals.find('[');
    const size_t close = after_equals.find(']');
    if (open == std::string_view::npos && close == std::string_view::npos) {
        return ValueParts{.range = std::nullopt, .default_text = trim(after_equals), .unit = {}};
    }
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return fail("a range is [min, max]");
    }
    const std::string_view inside = after_equals.substr(open + 1, close - open - 1);
    const size_t comma = inside.find(',');
    if (comma == std::string_view::npos) {
        return fail("a range is [min, max]");
    }
    const std::optional<double> min = read_decimal(trim(inside.substr(0, comma)));
    if (!min) {
        return fail("a range's min is a number");
    }
    const std::optional<double> max = read_decimal(trim(inside.substr(comma + 1)));
    if (!max) {
        return fail("a range's max is a number");
    }
    if (!(*min < *max)) {  // NaN fails too
        return fail("a range's min is below its max");
    }
    ValueParts parts{.range = Range{*min, *max},
                     .default_text = trim(after_equals.substr(0, open)),
                     .unit = std::nullopt};
    if (const std::string_view unit = trim(after_equals.substr(close + 1)); !unit.empty()) {
        parts.unit = std::string(unit);
    }
    return parts;
}

// Fills the kind, default and range of `param` from the kind word and the value parts.
Result<void> read_kind_and_default(ShaderParam& param, std::string_view kind,
                                   const ValueParts& parts) {
    const std::string& name = param.name;
    if (kind == "float") {
        const std::optional<double> value = read_decimal(parts.default_text);
        if (!value) {
            return fail(fmt::format("{}'s default is a number", name));
        }
        const double min = parts.range ? parts.range->min : std::min(*value, 0.0);
        const double max = parts.range ? parts.range->max : std::max(*value, 1.0);
        if (!(min <= *value && *value <= max)) {
            return fail(fmt::format("{}'s default is outside its range", name));
        }
        param.kind = ShaderParamKind::float_;
        param.default_value = Value{*value};
        param.min = min;
        param.max = max;
        return {};
    }
    if (kind == "int") {
        const std::optional<int64_t> value = read_whole(parts.default_text);
        if (!value) {
            return fail(fmt::format("{}'s default is a whole number", name));
        }
        const int64_t min =
            parts.range ? round_to_int64(parts.range->min) : std::min<int64_t>(*value, 0);
        const int64_t max =
            parts.range ? round_to_int64(parts.range->max) : std::max<int64_t>(*value, 100);
        if (*value < min || *value > max) {
            return fail(fmt::format("{}'s default is outside its range", name));
        }
        param.kind = ShaderParamKind::int_;
        param.default_value = Value{*value};
        param.min = min;
        param.max = max;
        return {};
    }
    if (kind == "bool") {
        if (parts.default_text != "true" && parts.default_text != "false") {
            return fail(fmt::format("{}'s default is true or false", name));
        }
        param.kind = ShaderParamKind::bool_;
        param.default_value = Value{parts.default_text == "true"};
    } else if (kind == "color") {
        const std::optional<Rgba> color = parse_shader_color(parts.default_text);
        if (!color) {
            return fail(fmt::format("{}'s default is a color, #rrggbb or #rrggbbaa", name));
        }
        param.kind = ShaderParamKind::color;
        param.default_value = Value{*color};
    } else {
        return fail(
            fmt::format("\"{}\" isn't a kind of setting (float, int, bool or color)", kind));
    }
    if (parts.range) {
        return fail(fmt::format("{} is a {}, which has no range", name, kind));
    }
    return {};
}

// The value of a "param" line; a fault's text comes without the line prefix.
Result<ShaderParam> read_param(std::string_view value) {
    const size_t colon = value.find(':');
    if (colon == std::string_view::npos) {
        return fail("a param is \"name: kind = default\"");
    }
    const std::string_view name = trim(value.substr(0, colon));
    if (!is_identifier(name)) {
        return fail(fmt::format(
            "\"{}\" isn't a name a shader can use (letters, digits and _; not starting with a "
            "digit)",
            name));
    }
    if (name == "file" || name == "shader") {
        return fail(fmt::format(
            "\"{}\" is kept for the effect itself; call the setting something else", name));
    }
    ShaderParam param;
    param.name = std::string(name);

    std::string_view rest = value.substr(colon + 1);
    if (const size_t dashes = rest.find("--"); dashes != std::string_view::npos) {
        param.help = std::string(trim(rest.substr(dashes + 2)));
        rest = rest.substr(0, dashes);
    }

    std::string unlabelled(rest);
    if (const size_t open = rest.find('"'); open != std::string_view::npos) {
        const size_t close = rest.rfind('"');
        if (close == open) {
            return fail("a label opens a quote it doesn't close");
        }
        param.label = std::string(rest.substr(open + 1, close - open - 1));
        unlabelled = std::string(rest.substr(0, open)) + std::string(rest.substr(close + 1));
    }
    if (param.label.empty()) {
        param.label = param.name;
        std::ranges::replace(param.label, '_', ' ');
    }

    const std::string_view declaration = unlabelled;
    const size_t equals = declaration.find('=');
    if (equals == std::string_view::npos) {
        return fail("a param needs a default: \"name: kind = default\"");
    }
    const std::string_view kind = trim(declaration.substr(0, equals));
    ValueParts parts = TRY(split_value_parts(declaration.substr(equals + 1)));
    TRY(read_kind_and_default(param, kind, parts));
    param.unit = std::move(parts.unit);
    return param;
}

struct Directive {
    std::string_view word;
    std::string_view value;
};

// The word and value of a line that begins (after white space) with "//@", else nothing.
std::optional<Directive> directive_of(std::string_view line) {
    const std::string_view text = trim(line);
    if (!text.starts_with("//@")) {
        return std::nullopt;
    }
    const std::string_view body = trim(text.substr(3));
    size_t word_end = body.size();
    size_t rest = body.size();
    for (size_t pos = 0; pos < body.size();) {
        const size_t at = pos;
        const char32_t c = *decode_utf8_at(body, pos);
        if (c == U':' || is_white_space(c)) {
            word_end = at;
            rest = pos;
            break;
        }
    }
    while (rest < body.size() && body[rest] == ':') {
        ++rest;
    }
    return Directive{body.substr(0, word_end), trim(body.substr(rest))};
}

bool reads_time(std::string_view line) {
    return line.substr(0, line.find("//")).find("ctx.time") != std::string_view::npos;
}

Result<void> read_line(ShaderHeader& header, std::string_view line, size_t number) {
    if (reads_time(line)) {
        header.uses_time = true;
    }
    const std::optional<Directive> directive = directive_of(line);
    if (!directive) {
        return {};
    }
    const auto [word, value] = *directive;
    if (word == "name") {
        header.name = std::string(value);
    } else if (word == "about") {
        header.about = std::string(value);
    } else if (word == "grows") {
        header.grows = std::string(value);
    } else if (word == "param") {
        Result<ShaderParam> param = read_param(value);
        if (!param) {
            return fail(fmt::format("line {}: {}", number, param.error().message));
        }
        const bool declared = std::ranges::any_of(
            header.params, [&](const ShaderParam& p) { return p.name == param->name; });
        if (declared) {
            return fail(fmt::format("line {}: {} is declared twice", number, param->name));
        }
        header.params.push_back(std::move(*param));
    } else {
        return fail(fmt::format(
            "line {}: \"//@ {}\" isn't something a shader can declare (name, about, param or "
            "grows)",
            number, word));
    }
    return {};
}

}  // namespace

std::string_view shader_param_wgsl_type(ShaderParamKind kind) {
    switch (kind) {
        case ShaderParamKind::float_:
            return "f32";
        case ShaderParamKind::int_:
            return "i32";
        case ShaderParamKind::bool_:
            return "bool";
        case ShaderParamKind::color:
            return "vec4<f32>";
    }
    return "f32";
}

Result<ShaderHeader> parse_shader_params(std::string_view text) {
    ShaderHeader header;
    size_t number = 0;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        TRY(read_line(header, line, ++number));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    if (header.params.size() > max_shader_params) {
        return fail("a shader has at most 32 settings");
    }
    if (header.grows) {
        const auto grown = std::ranges::find(header.params, *header.grows, &ShaderParam::name);
        if (grown == header.params.end()) {
            return fail(fmt::format("grows: {} isn't one of its settings", *header.grows));
        }
        if (grown->kind != ShaderParamKind::float_ && grown->kind != ShaderParamKind::int_) {
            return fail(fmt::format("grows: {} is a number setting", *header.grows));
        }
    }
    return header;
}

std::optional<Rgba> parse_shader_color(std::string_view text) {
    const std::string_view t = trim(text);
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') {
        return std::nullopt;
    }
    std::array<float, 4> components = {0, 0, 0, 1};
    for (size_t i = 0; 1 + 2 * i < t.size(); ++i) {
        const std::optional<int> high = hex_digit(t[1 + 2 * i]);
        const std::optional<int> low = hex_digit(t[2 + 2 * i]);
        if (!high || !low) {
            return std::nullopt;
        }
        components[i] = static_cast<float>(*high * 16 + *low) / 255.0f;
    }
    return Rgba{components[0], components[1], components[2], components[3]};
}

}  // namespace tandra
