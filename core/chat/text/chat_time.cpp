#include "chat/text/chat_time.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/unicode.h"
#include "chat/text/text_filters.h"

namespace tandra::chat {

namespace {

// Digits with an optional leading sign; nothing else, and no overflow.
std::optional<int64_t> signed_field(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    while (true) {
        const size_t at = text.find(separator);
        fields.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(at + 1);
    }
}

// The float syntax: sign, digits, fraction, exponent, and the words for infinity and NaN.
std::optional<double> decimal_number(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        // Too large for a double reads as infinity, too small as zero: both give no time.
        return 0.0;
    }
    if (error != std::errc()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> number_to_ms(double number) {
    if (!std::isfinite(number) || number <= 0) {
        return std::nullopt;
    }
    const double ms = std::round(number < 1e11 ? number * 1000 : number);
    if (ms >= 9223372036854775807.0) {
        return std::numeric_limits<int64_t>::max();
    }
    return static_cast<int64_t>(ms);
}

// The civil-day count of the proleptic Gregorian calendar, in wrapping arithmetic so that an
// absurd year gives a wrong number rather than undefined behaviour.
int64_t days_from_civil(int64_t year, int64_t month, int64_t day) {
    const int64_t y = month <= 2 ? static_cast<int64_t>(static_cast<uint64_t>(year) - 1) : year;
    const int64_t era = y / 400 - (y % 400 < 0 ? 1 : 0);
    const int64_t yoe =
        static_cast<int64_t>(static_cast<uint64_t>(y) - static_cast<uint64_t>(era) * 400u);
    const int64_t mp = month >= 3 ? month - 3 : month + 9;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int64_t>(static_cast<uint64_t>(era) * 146097u + static_cast<uint64_t>(doe) -
                                719468u);
}

}  // namespace

int64_t now_unix_ms() {
    return unix_ms_from(std::chrono::system_clock::now());
}

ChatEvent new_chat_event(ChatPlatform platform, std::string_view channel, ChatEventKind kind) {
    ChatEvent event;
    event.platform = platform;
    event.channel = std::string(channel);
    event.kind = kind;
    event.ts = now_unix_ms();
    return event;
}

std::optional<int64_t> time_value_to_unix_ms(const json::Value& value) {
    if (const auto* u = std::get_if<uint64_t>(&value.data)) {
        return number_to_ms(static_cast<double>(*u));
    }
    if (const auto* i = std::get_if<int64_t>(&value.data)) {
        return number_to_ms(static_cast<double>(*i));
    }
    if (const auto* d = std::get_if<double>(&value.data)) {
        return number_to_ms(*d);
    }
    if (const std::string* text = value.if_string()) {
        const std::string_view trimmed = trim_white_space(*text);
        if (trimmed.empty()) {
            return std::nullopt;
        }
        if (const std::optional<double> number = decimal_number(trimmed)) {
            return number_to_ms(*number);
        }
        return parse_date_time_ms(trimmed);
    }
    return std::nullopt;
}

std::optional<int64_t> parse_date_time_ms(std::string_view text) {
    text = trim_white_space(text);
    size_t split_at = text.find('T');
    if (split_at == std::string_view::npos) {
        split_at = text.find(' ');
    }
    if (split_at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::vector<std::string_view> date = split(text.substr(0, split_at), '-');
    std::string_view time = text.substr(split_at + 1);
    if (date.size() < 3) {
        return std::nullopt;
    }
    const std::optional<int64_t> year = signed_field(date[0]);
    const std::optional<int64_t> month = signed_field(date[1]);
    const std::optional<int64_t> day = signed_field(date[2]);
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
        return std::nullopt;
    }

    int64_t offset_minutes = 0;
    if (!time.empty() && (time.back() == 'Z' || time.back() == 'z')) {
        time.remove_suffix(1);
    } else if (const size_t sign = time.find_last_of("+-"); sign != std::string_view::npos) {
        const std::string digits = keep_ascii_digits(time.substr(sign + 1));
        if (digits.size() != 2 && digits.size() != 4) {
            return std::nullopt;
        }
        offset_minutes = (digits[0] - '0') * 600 + (digits[1] - '0') * 60;
        if (digits.size() == 4) {
            offset_minutes += (digits[2] - '0') * 10 + (digits[3] - '0');
        }
        if (time[sign] == '-') {
            offset_minutes = -offset_minutes;
        }
        time = time.substr(0, sign);
    }

    const size_t point = time.find('.');
    const std::string_view clock = time.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view("0") : time.substr(point + 1);
    const std::vector<std::string_view> fields = split(clock, ':');
    if (fields.size() < 2) {
        return std::nullopt;
    }
    const std::optional<int64_t> hours = signed_field(fields[0]);
    const std::optional<int64_t> minutes = signed_field(fields[1]);
    const std::optional<int64_t> seconds =
        fields.size() >= 3 ? signed_field(fields[2]) : std::optional<int64_t>(0);
    if (!hours || !minutes || !seconds) {
        return std::nullopt;
    }
    for (const char c : fraction) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    std::string milli = first_chars(fraction, 3);
    milli.resize(3, '0');
    const int64_t ms = (milli[0] - '0') * 100 + (milli[1] - '0') * 10 + (milli[2] - '0');

    // Wrapping arithmetic: absurd years must not be undefined behaviour.
    const auto wrap = [](int64_t a, int64_t b) {
        return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
    };
    uint64_t total = static_cast<uint64_t>(wrap(days_from_civil(*year, *month, *day), 86400000));
    total += static_cast<uint64_t>(wrap(*hours, 3600000));
    total += static_cast<uint64_t>(wrap(*minutes, 60000));
    total += static_cast<uint64_t>(wrap(*seconds, 1000));
    total += static_cast<uint64_t>(ms);
    total -= static_cast<uint64_t>(offset_minutes * 60000);
    return static_cast<int64_t>(total);
}

}  // namespace tandra::chat
