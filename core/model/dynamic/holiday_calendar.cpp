#include "model/dynamic/holiday_calendar.h"

#include <array>
#include <limits>

namespace tandra {
namespace {

int64_t floor_div(int64_t a, int64_t b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

int64_t floor_mod(int64_t a, int64_t b) {
    return a - floor_div(a, b) * b;
}

struct Civil {
    int64_t year;
    uint32_t month;
    uint32_t day;
};

// Inverse of days_from_civil, on the same March-based 400-year eras.
Civil civil_from_days(int64_t n) {
    n += 719468;
    const int64_t era = (n >= 0 ? n : n - 146096) / 146097;
    const int64_t doe = n - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<uint32_t>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<uint32_t>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

MonthDay month_day_of(int64_t n) {
    const Civil c = civil_from_days(n);
    return {static_cast<uint8_t>(c.month), static_cast<uint8_t>(c.day)};
}

// 0 = Monday; day 0 was a Thursday.
int64_t weekday_of(int64_t n) {
    return floor_mod(n + 3, 7);
}

// The `nth` (1-based) given weekday of the month.
MonthDay nth_weekday(int32_t year, uint32_t month, int64_t weekday, int64_t nth) {
    const int64_t first = days_from_civil(year, month, 1);
    const int64_t to_first = (weekday - weekday_of(first) + 7) % 7;
    return month_day_of(first + to_first + 7 * (nth - 1));
}

// The last given weekday on or before the day.
MonthDay weekday_on_or_before(int32_t year, uint32_t month, uint32_t day, int64_t weekday) {
    const int64_t n = days_from_civil(year, month, day);
    return month_day_of(n - (weekday_of(n) - weekday + 7) % 7);
}

constexpr int64_t monday = 0;
constexpr int64_t thursday = 3;
constexpr int64_t sunday = 6;

constexpr int32_t lunar_first_year = 2020;
constexpr std::array<MonthDay, 31> lunar_new_years{{
    {1, 25}, {2, 12}, {2, 1},  {1, 22}, {2, 10}, {1, 29}, {2, 17}, {2, 6},  {1, 26}, {2, 13}, {2, 3},
    {1, 23}, {2, 11}, {1, 31}, {2, 19}, {2, 8},  {1, 28}, {2, 15}, {2, 4},  {1, 24}, {2, 12}, {2, 1},
    {1, 22}, {2, 10}, {1, 30}, {2, 17}, {2, 6},  {1, 26}, {2, 14}, {2, 2},  {1, 23},
}};

}  // namespace

int64_t days_from_civil(int32_t year, uint32_t month, uint32_t day) {
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t m = month;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + static_cast<int64_t>(day) - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

MonthDay easter_offset_date(int32_t year, int32_t offset) {
    // The anonymous Gregorian computus, with floored division so that any year gives a date.
    const int64_t y = year;
    const int64_t a = floor_mod(y, 19);
    const int64_t b = floor_div(y, 100);
    const int64_t c = floor_mod(y, 100);
    const int64_t d = floor_div(b, 4);
    const int64_t e = floor_mod(b, 4);
    const int64_t f = floor_div(b + 8, 25);
    const int64_t g = floor_div(b - f + 1, 3);
    const int64_t h = floor_mod(19 * a + b - d - g + 15, 30);
    const int64_t i = c / 4;
    const int64_t k = c % 4;
    const int64_t l = floor_mod(32 + 2 * e + 2 * i - h - k, 7);
    const int64_t m = (a + 11 * h + 22 * l) / 451;
    const int64_t month = (h + l - 7 * m + 114) / 31;
    const int64_t day = (h + l - 7 * m + 114) % 31 + 1;
    const int64_t n = days_from_civil(year, static_cast<uint32_t>(month), static_cast<uint32_t>(day));
    return month_day_of(n + offset);
}

std::optional<MonthDay> holiday_date(CalendarHoliday holiday, int32_t year) {
    using H = CalendarHoliday;
    switch (holiday) {
        case H::new_years_day: return MonthDay{1, 1};
        case H::martin_luther_king_day: return nth_weekday(year, 1, monday, 3);
        case H::lunar_new_year: {
            const int64_t index = static_cast<int64_t>(year) - lunar_first_year;
            if (index < 0 || index >= static_cast<int64_t>(lunar_new_years.size())) {
                return std::nullopt;
            }
            return lunar_new_years[static_cast<size_t>(index)];
        }
        case H::valentines_day: return MonthDay{2, 14};
        case H::presidents_day: return nth_weekday(year, 2, monday, 3);
        case H::mardi_gras: return easter_offset_date(year, -47);
        case H::international_womens_day: return MonthDay{3, 8};
        case H::st_patricks_day: return MonthDay{3, 17};
        case H::mothering_sunday: return easter_offset_date(year, -21);
        case H::april_fools: return MonthDay{4, 1};
        case H::good_friday: return easter_offset_date(year, -2);
        case H::easter: return easter_offset_date(year, 0);
        case H::easter_monday: return easter_offset_date(year, 1);
        case H::earth_day: return MonthDay{4, 22};
        case H::star_wars_day: return MonthDay{5, 4};
        case H::cinco_de_mayo: return MonthDay{5, 5};
        case H::mothers_day: return nth_weekday(year, 5, sunday, 2);
        case H::victoria_day: return weekday_on_or_before(year, 5, 24, monday);
        case H::memorial_day: return weekday_on_or_before(year, 5, 31, monday);
        case H::fathers_day: return nth_weekday(year, 6, sunday, 3);
        case H::juneteenth: return MonthDay{6, 19};
        case H::canada_day: return MonthDay{7, 1};
        case H::independence_day: return MonthDay{7, 4};
        case H::labor_day: return nth_weekday(year, 9, monday, 1);
        case H::thanksgiving_canada: return nth_weekday(year, 10, monday, 2);
        case H::halloween: return MonthDay{10, 31};
        case H::day_of_the_dead: return MonthDay{11, 2};
        case H::remembrance_day: return MonthDay{11, 11};
        case H::thanksgiving_us: return nth_weekday(year, 11, thursday, 4);
        case H::black_friday: {
            const MonthDay t = nth_weekday(year, 11, thursday, 4);
            return month_day_of(days_from_civil(year, t.month, t.day) + 1);
        }
        case H::christmas_eve: return MonthDay{12, 24};
        case H::christmas: return MonthDay{12, 25};
        case H::boxing_day: return MonthDay{12, 26};
        case H::new_years_eve: return MonthDay{12, 31};
    }
    return std::nullopt;
}

bool holiday_in_reach(CalendarHoliday holiday, int32_t year, uint32_t month, uint32_t day,
                      uint16_t before, uint16_t after) {
    // The neighbouring years of the extremes do not exist.
    if (year == std::numeric_limits<int32_t>::min() ||
        year == std::numeric_limits<int32_t>::max()) {
        return false;
    }
    const int64_t n = days_from_civil(year, month, day);
    for (const int32_t y : {year - 1, year, year + 1}) {
        const std::optional<MonthDay> date = holiday_date(holiday, y);
        if (!date) {
            continue;
        }
        const int64_t h = days_from_civil(y, date->month, date->day);
        if (h - before <= n && n <= h + after) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra
