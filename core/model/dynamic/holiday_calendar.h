#pragma once
// The holiday calendar: the date each `CalendarHoliday` falls on in a given year, and whether a
// day lies within a number of days around one. Day arithmetic runs on day numbers, the signed
// count of days since 1970-01-01 in the proleptic Gregorian calendar.

#include <cstdint>
#include <optional>

#include "model/automation/match.h"
#include "model/records/values/month_day.h"

namespace tandra {

// 0 for 1970-01-01, negative before it.
int64_t days_from_civil(int32_t year, uint32_t month, uint32_t day);

// Month and day of Gregorian Easter Sunday of `year` moved by `offset` days (it may fall in
// another month).
MonthDay easter_offset_date(int32_t year, int32_t offset);

// None only for "lunar_new_year" outside the years its table covers (2020 to 2050).
std::optional<MonthDay> holiday_date(CalendarHoliday holiday, int32_t year);

// Whether the day lies from `before` days ahead of the holiday up to `after` days after it, both
// ends included. The holiday is tried in the year before, the same year and the year after, so a
// window reaches over the year's end. Callers cap the reach at 60 days.
bool holiday_in_reach(CalendarHoliday holiday, int32_t year, uint32_t month, uint32_t day,
                      uint16_t before, uint16_t after);

}  // namespace tandra
