#include "model/records/automation/media_point.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

namespace tandra {
namespace {

// The factor the seconds left are divided by: a speed that is not a usable factor counts as 1.
double effective_speed(const MediaSample& sample) {
    return sample.speed > 0 && std::isfinite(sample.speed) ? sample.speed : 1.0;
}

bool length_known(const MediaSample& sample) {
    return sample.length && *sample.length > 0 && std::isfinite(*sample.length);
}

}  // namespace

std::string plain_decimal(double number) {
    if (std::isnan(number)) {
        return "NaN";
    }
    if (std::isinf(number)) {
        return number < 0 ? "-inf" : "inf";
    }
    // Scientific notation without a precision gives the shortest digits that read back
    // ("-d.ddde+xx"); they are then laid out around the point, padded with zeros. (Fixed
    // notation would print the double's exact, longer expansion for large values.)
    char sci[32];
    const char* end =
        std::to_chars(sci, sci + sizeof sci, number, std::chars_format::scientific).ptr;
    const std::string_view text(sci, static_cast<size_t>(end - sci));
    const size_t e_at = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e_at - (negative ? 1 : 0))) {
        if (c != '.') {
            digits += c;
        }
    }
    int exponent = 0;
    const std::string_view exp_text = text.substr(e_at + 1);
    std::from_chars(exp_text.data() + (exp_text.front() == '+' ? 1 : 0),
                    exp_text.data() + exp_text.size(), exponent);
    const int before_point = exponent + 1;
    const int count = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    if (before_point <= 0) {
        out += "0." + std::string(static_cast<size_t>(-before_point), '0') + digits;
    } else if (before_point >= count) {
        out += digits + std::string(static_cast<size_t>(before_point - count), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(before_point)) + "." +
               digits.substr(static_cast<size_t>(before_point));
    }
    return out;
}

std::optional<std::string> media_point_problem(const MediaPoint& point) {
    if (const auto* p = std::get_if<MediaPercent>(&point)) {
        if (std::isfinite(p->percent) && p->percent >= 0 && p->percent <= 100) {
            return std::nullopt;
        }
        return "a video can be waited for at 0 to 100% (not " + plain_decimal(p->percent) + ")";
    }
    if (const auto* s = std::get_if<MediaSecondsLeft>(&point)) {
        if (std::isfinite(s->seconds) && s->seconds >= 0 &&
            s->seconds <= media_seconds_left_limit) {
            return std::nullopt;
        }
        return fmt::format("seconds left is 0 to {} (not {})",
                           plain_decimal(media_seconds_left_limit), plain_decimal(s->seconds));
    }
    return std::nullopt;
}

std::optional<double> media_point_sampled(const MediaPoint& point, const MediaSample& sample) {
    if (!length_known(sample)) {
        return std::nullopt;
    }
    const double length = *sample.length;
    const double played =
        sample.ended || std::isnan(sample.position) ? length : std::min(length, sample.position);
    if (std::holds_alternative<MediaPercent>(point)) {
        return played / length * 100;
    }
    if (std::holds_alternative<MediaSecondsLeft>(point)) {
        return (length - played) / effective_speed(sample);
    }
    return static_cast<double>(sample.passes) + played / length;
}

bool media_point_reached(const MediaPoint& point, const MediaSample& sample) {
    if (!length_known(sample) || !sample.on_air) {
        return false;
    }
    if (sample.ended) {
        return true;
    }
    if (!sample.playing) {
        return false;
    }
    // The slack lets a frame that lands a hair before the point count as reaching it. The
    // position is taken as given, not limited to the length.
    constexpr double slack = 0.000001;
    const double length = *sample.length;
    if (const auto* p = std::get_if<MediaPercent>(&point)) {
        return sample.position + slack >= length * p->percent / 100;
    }
    if (const auto* s = std::get_if<MediaSecondsLeft>(&point)) {
        return s->seconds + slack >= (length - sample.position) / effective_speed(sample);
    }
    return sample.passes >= 1;
}

}  // namespace tandra
