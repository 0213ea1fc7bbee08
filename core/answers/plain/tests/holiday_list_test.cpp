#include "answers/plain/holiday_list.h"

#include <gtest/gtest.h>

#include <limits>

#include "json/write.h"

namespace tandra {
namespace {

std::string date_of(const json::Value& list, std::string_view id) {
    for (const json::Value& entry : *list.if_array()) {
        if (*entry.find("id")->if_string() == id) {
            const json::Value* date = entry.find("date");
            return date->is_null() ? "null" : *date->if_string();
        }
    }
    return "missing";
}

TEST(HolidayList, DatesFollowTheCalendarRules) {
    struct Case {
        int32_t year;
        std::string_view id, date;
    };
    const Case cases[] = {
        {2026, "easter", "2026-04-05"},         {2026, "mardi_gras", "2026-02-17"},
        {2026, "thanksgiving_us", "2026-11-26"}, {2026, "black_friday", "2026-11-27"},
        {2026, "lunar_new_year", "2026-02-17"},  {2019, "lunar_new_year", "null"},
        {2051, "lunar_new_year", "null"},        {2021, "easter", "2021-04-04"},
        {2021, "lunar_new_year", "2021-02-12"},  {999, "christmas", "0999-12-25"},
        {std::numeric_limits<int32_t>::max(), "new_years_eve", "2147483647-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.year << " " << c.id);
        EXPECT_EQ(date_of(holiday_list_json(c.year), c.id), c.date);
    }
}

TEST(HolidayList, EntriesCarryIdNameAndRuleInCalendarOrder) {
    json::Value list = holiday_list_json(2026);
    ASSERT_EQ(list.if_array()->size(), 34u);
    EXPECT_EQ(json::to_compact_text(list.if_array()->front()),
              R"({"date":"2026-01-01","id":"new_years_day","name":"New Year's Day","rule":"January 1"})");
    EXPECT_EQ(*list.if_array()->back().find("id")->if_string(), "new_years_eve");
    // The extreme years of the request's range still have dates.
    EXPECT_EQ(date_of(holiday_list_json(std::numeric_limits<int32_t>::min()), "easter").size(),
              17u);
}

}  // namespace
}  // namespace tandra
