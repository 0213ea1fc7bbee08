#include "model/sources/timer_duration.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "base/ascii.h"
#include "base/unicode.h"
#include "model/sources/timer.h"

namespace tandra {
namespace {

// Parts are folded as total * 60 + part, so a part may exceed 59 (1:75 is 135 s).
std::optional<int64_t> parse_clock(std::string_view text) {
    int64_t total = 0;
    size_t parts = 0;
    for (size_t begin = 0;; ++parts) {
        const size_t end = std::min(text.find(':', begin), text.size());
        const std::string_view part = text.substr(begin, end - begin);
        if (parts == 3 || part.empty()) {
            return std::nullopt;
        }
        int64_t number = 0;
        for (char c : part) {
            if (!is_ascii_digit(c) || __builtin_mul_overflow(number, 10, &number) ||
                __builtin_add_overflow(number, c - '0', &number)) {
                return std::nullopt;
            }
        }
        if (__builtin_mul_overflow(total, 60, &total) ||
            __builtin_add_overflow(total, number, &total)) {
            return std::nullopt;
        }
        if (end == text.size()) {
            break;
        }
        begin = end + 1;
    }
    int64_t ms = 0;
    if (__builtin_mul_overflow(total, 1000, &ms) || ms > timer_max_ms) {
        return std::nullopt;
    }
    return ms;
}

std::optional<double> unit_factor(std::string_view unit) {
    for (std::string_view u : {"", "s", "sec", "secs", "second", "seconds"}) {
        if (unit == u) {
            return 1000.0;
        }
    }
    for (std::string_view u : {"m", "min", "mins", "minute", "minutes"}) {
        if (unit == u) {
            return 60'000.0;
        }
    }
    for (std::string_view u : {"h", "hr", "hrs", "hour", "hours"}) {
        if (unit == u) {
            return 3'600'000.0;
        }
    }
    return std::nullopt;
}

// Digits with at most one point and at least one digit ("1.", ".5"). A number too large for a
// double is infinite and so refused with the sum; one too small to tell from zero is zero.
std::optional<double> parse_decimal(std::string_view run) {
    const size_t point = run.find('.');
    if (run.find_first_of("0123456789") == std::string_view::npos ||
        (point != std::string_view::npos && run.find('.', point + 1) != std::string_view::npos)) {
        return std::nullopt;
    }
    double number = 0;
    const auto [end, error] =
        std::from_chars(run.data(), run.data() + run.size(), number, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        const std::string_view whole = run.substr(0, point);
        return whole.find_first_not_of('0') == std::string_view::npos ? 0.0 : HUGE_VAL;
    }
    if (error != std::errc{} || end != run.data() + run.size()) {
        return std::nullopt;
    }
    return number;
}

std::optional<int64_t> parse_units(std::string_view text) {
    // ASCII letters lowered only, so no locale or Unicode rule changes what a unit is.
    std::string squeezed;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        if (is_white_space(*c)) {
            continue;
        }
        append_utf8(squeezed, *c >= U'A' && *c <= U'Z' ? *c - U'A' + U'a' : *c);
    }
    const auto is_number_char = [](char c) { return is_ascii_digit(c) || c == '.'; };
    double sum = 0;
    bool read_any = false;
    for (size_t at = 0; at < squeezed.size();) {
        size_t end = at;
        while (end < squeezed.size() && is_number_char(squeezed[end])) {
            ++end;
        }
        const std::optional<double> number =
            parse_decimal(std::string_view(squeezed).substr(at, end - at));
        if (!number) {
            return std::nullopt;
        }
        at = end;
        while (end < squeezed.size() && !is_number_char(squeezed[end])) {
            ++end;
        }
        const std::optional<double> factor =
            unit_factor(std::string_view(squeezed).substr(at, end - at));
        if (!factor) {
            return std::nullopt;
        }
        at = end;
        sum += *number * *factor;
        read_any = true;
    }
    const double ms = std::round(sum);
    if (!read_any || !std::isfinite(ms) || ms > static_cast<double>(timer_max_ms)) {
        return std::nullopt;
    }
    return static_cast<int64_t>(ms);
}

}  // namespace

std::optional<int64_t> parse_timer_duration(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return trimmed.find(':') != std::string_view::npos ? parse_clock(trimmed)
                                                       : parse_units(trimmed);
}

}  // namespace tandra
