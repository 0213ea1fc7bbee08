#include "automation/firelog/fire_time.h"

#include <fmt/format.h>

#include <ctime>

namespace tandra::firelog {

namespace {

// From -9999-01-03 01:59:59 to 9999-12-30 22:00:00 UTC: every local time of the range has a
// four-digit year whatever the zone.
constexpr int64_t earliest_ms = -377705023201000;
constexpr int64_t latest_ms = 253402207200000;

int64_t floor_div(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

FireTimeTexts fire_time_texts(int64_t at_ms) {
    if (at_ms < earliest_ms || at_ms > latest_ms) {
        return {std::to_string(at_ms), {}};
    }
    const int64_t seconds = floor_div(at_ms, 1000);
    const int64_t millis = at_ms - seconds * 1000;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) {
        gmtime_r(&t, &local);
        local.tm_gmtoff = 0;
    }
    const long offset_minutes = local.tm_gmtoff / 60;
    const char sign = offset_minutes < 0 ? '-' : '+';
    const long magnitude = offset_minutes < 0 ? -offset_minutes : offset_minutes;
    const long long year = static_cast<long long>(local.tm_year) + 1900;
    FireTimeTexts texts;
    // A year before 1 is written with its sign, as the calendar's proleptic years are.
    texts.stem = fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}-{:03}", year, local.tm_mon + 1,
                             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
    texts.at = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}{}{:02}:{:02}", year,
                           local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec, millis, sign, magnitude / 60, magnitude % 60);
    return texts;
}

std::string fire_id(const std::string& stem, uint64_t number) {
    return fmt::format("{}-{:04}", stem, number);
}

}  // namespace tandra::firelog
