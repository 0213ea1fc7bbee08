#include "model/text_tokens/text_tokens_clock.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>

namespace tandra {

namespace {

int64_t floor_to_second(int64_t unix_ms) {
    const int64_t rest = unix_ms % 1000;
    return unix_ms - (rest < 0 ? rest + 1000 : rest);
}

// The reading in UTC, for when the calendar cannot be made.
LocalTime utc_time_at(int64_t unix_ms) {
    using namespace std::chrono;
    const sys_seconds instant{seconds{floor_to_second(unix_ms) / 1000}};
    const sys_days day = floor<days>(instant);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{instant - day};
    const weekday wd{day};
    return LocalTime{static_cast<int32_t>(static_cast<int>(date.year())),
                     static_cast<uint8_t>(static_cast<unsigned>(date.month())),
                     static_cast<uint8_t>(static_cast<unsigned>(date.day())),
                     static_cast<uint8_t>(wd.iso_encoding() - 1),
                     static_cast<uint8_t>(clock.hours().count()),
                     static_cast<uint8_t>(clock.minutes().count()),
                     static_cast<uint8_t>(clock.seconds().count())};
}

// Takes the zone over.
LocalTime local_time_at(int64_t unix_ms, icu::TimeZone* zone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(zone, status);
    if (U_FAILURE(status)) {
        return utc_time_at(unix_ms);
    }
    calendar.setTime(static_cast<UDate>(floor_to_second(unix_ms)), status);
    const auto field = [&](UCalendarDateFields f) { return calendar.get(f, status); };
    // ICU counts weekdays from Sunday = 1.
    const LocalTime local{static_cast<int32_t>(field(UCAL_EXTENDED_YEAR)),
                          static_cast<uint8_t>(field(UCAL_MONTH) + 1),
                          static_cast<uint8_t>(field(UCAL_DATE)),
                          static_cast<uint8_t>((field(UCAL_DAY_OF_WEEK) + 5) % 7),
                          static_cast<uint8_t>(field(UCAL_HOUR_OF_DAY)),
                          static_cast<uint8_t>(field(UCAL_MINUTE)),
                          static_cast<uint8_t>(field(UCAL_SECOND))};
    return U_FAILURE(status) ? utc_time_at(unix_ms) : local;
}

}  // namespace

std::optional<LocalTime> local_time_in_zone(int64_t unix_ms, std::string_view zone_id) {
    const icu::UnicodeString id = icu::UnicodeString::fromUTF8(
        icu::StringPiece(zone_id.data(), static_cast<int32_t>(zone_id.size())));
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    if (!zone || *zone == icu::TimeZone::getUnknown()) {
        return std::nullopt;
    }
    return local_time_at(unix_ms, zone.release());
}

LocalTime local_now(const Clock& clock) {
    // The system's zone as ICU caches it for the process.
    return local_time_at(clock.unix_ms(), icu::TimeZone::createDefault());
}

}  // namespace tandra
