// The holiday calendar: day numbers, Easter, the date of each rule kind and the window test
// around the turn of the year.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "model/dynamic/holiday_calendar.h"

namespace tandra {
namespace {

using H = CalendarHoliday;

TEST(DynamicHolidayCalendar, CountsDaysFrom1970) {
    EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
    EXPECT_EQ(days_from_civil(1969, 12, 31), -1);
    EXPECT_EQ(days_from_civil(2024, 2, 29), 19782);
    EXPECT_EQ(days_from_civil(2000, 3, 1) - days_from_civil(2000, 2, 28), 2);
    EXPECT_EQ(days_from_civil(1900, 3, 1) - days_from_civil(1900, 2, 28), 1);
}

TEST(DynamicHolidayCalendar, FindsEasterByTheComputus) {
    EXPECT_EQ(easter_offset_date(2024, 0), (MonthDay{3, 31}));
    EXPECT_EQ(easter_offset_date(2025, 0), (MonthDay{4, 20}));
    EXPECT_EQ(easter_offset_date(2026, 0), (MonthDay{4, 5}));
    EXPECT_EQ(easter_offset_date(2285, 0), (MonthDay{3, 22}));  // the earliest possible
    EXPECT_EQ(easter_offset_date(2038, 0), (MonthDay{4, 25}));  // the latest possible
    EXPECT_EQ(easter_offset_date(2024, 1), (MonthDay{4, 1}));   // over the month's end
}

TEST(DynamicHolidayCalendar, DatesEachKindOfRule) {
    struct Case {
        H holiday;
        int32_t year;
        MonthDay date;
    };
    const Case cases[] = {
        {H::martin_luther_king_day, 2024, {1, 15}}, {H::presidents_day, 2024, {2, 19}},
        {H::mardi_gras, 2024, {2, 13}},             {H::mothering_sunday, 2024, {3, 10}},
        {H::good_friday, 2024, {3, 29}},            {H::easter, 2024, {3, 31}},
        {H::easter_monday, 2024, {4, 1}},           {H::mothers_day, 2024, {5, 12}},
        {H::victoria_day, 2024, {5, 20}},           {H::memorial_day, 2024, {5, 27}},
        {H::fathers_day, 2024, {6, 16}},            {H::labor_day, 2024, {9, 2}},
        {H::thanksgiving_canada, 2024, {10, 14}},   {H::thanksgiving_us, 2024, {11, 28}},
        {H::black_friday, 2024, {11, 29}},          {H::lunar_new_year, 2024, {2, 10}},
        {H::victoria_day, 2027, {5, 24}},           {H::memorial_day, 2027, {5, 31}},
        {H::lunar_new_year, 2020, {1, 25}},         {H::lunar_new_year, 2050, {1, 23}},
        {H::new_years_eve, 2024, {12, 31}},         {H::day_of_the_dead, 1900, {11, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.holiday));
        EXPECT_EQ(holiday_date(c.holiday, c.year), c.date) << c.year;
    }
    EXPECT_EQ(holiday_date(H::lunar_new_year, 2019), std::nullopt);
    EXPECT_EQ(holiday_date(H::lunar_new_year, 2051), std::nullopt);
}

TEST(DynamicHolidayCalendar, WindowReachesBothWaysAndOverTheYearsEnd) {
    struct Case {
        H holiday;
        int32_t year;
        uint32_t month;
        uint32_t day;
        uint16_t before;
        uint16_t after;
        bool hit;
    };
    const Case cases[] = {
        {H::easter, 2024, 3, 29, 2, 0, true},
        {H::easter, 2024, 3, 28, 2, 0, false},
        {H::easter, 2024, 4, 2, 0, 2, true},
        {H::easter, 2024, 4, 3, 0, 2, false},
        {H::new_years_day, 2024, 12, 30, 2, 0, true},
        {H::new_years_day, 2024, 12, 29, 2, 0, false},
        {H::new_years_eve, 2025, 1, 1, 0, 1, true},
        {H::christmas, 2024, 12, 25, 0, 0, true},
        {H::christmas, 2024, 12, 24, 0, 0, false},
        {H::christmas, 2024, 12, 22, 3, 0, true},
        // Through the 2050 date, 23 January, 374 days before 1 February 2051.
        {H::lunar_new_year, 2051, 2, 1, 0, 374, true},
        {H::lunar_new_year, 2051, 2, 2, 0, 374, false},
        {H::christmas, std::numeric_limits<int32_t>::max(), 12, 25, 0, 0, false},
        {H::christmas, std::numeric_limits<int32_t>::min(), 12, 25, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.holiday) << " " << c.year << "-"
                                        << c.month << "-" << c.day);
        EXPECT_EQ(holiday_in_reach(c.holiday, c.year, c.month, c.day, c.before, c.after), c.hit);
    }
}

}  // namespace
}  // namespace tandra
