#include "answers/plain/holiday_list.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "json/record_described.h"
#include "model/dynamic/holiday_calendar.h"

namespace tandra {
namespace {

struct HolidayText {
    std::string_view name;
    std::string_view rule;
};

// In the order of `CalendarHoliday`.
constexpr std::array<HolidayText, 34> holiday_texts = {{
    {"New Year's Day", "January 1"},
    {"Martin Luther King Jr. Day (US)", "third Monday of January"},
    {"Lunar New Year",
     "first day of the first lunar month (Hong Kong Observatory tables, 2020\u20132050)"},
    {"Valentine's Day", "February 14"},
    {"Presidents' Day (US)", "third Monday of February"},
    {"Mardi Gras", "47 days before Easter Sunday"},
    {"International Women's Day", "March 8"},
    {"St. Patrick's Day", "March 17"},
    {"Mother's Day (UK and Ireland)", "21 days before Easter Sunday (fourth Sunday of Lent)"},
    {"April Fools' Day", "April 1"},
    {"Good Friday", "2 days before Easter Sunday"},
    {"Easter Sunday", "Gregorian computus (Western churches)"},
    {"Easter Monday", "the day after Easter Sunday"},
    {"Earth Day", "April 22"},
    {"Star Wars Day", "May 4"},
    {"Cinco de Mayo", "May 5"},
    {"Mother's Day (US and Canada)", "second Sunday of May"},
    {"Victoria Day (Canada)", "last Monday before May 25"},
    {"Memorial Day (US)", "last Monday of May"},
    {"Father's Day (US, Canada and UK)", "third Sunday of June"},
    {"Juneteenth (US)", "June 19"},
    {"Canada Day", "July 1"},
    {"Independence Day (US)", "July 4"},
    {"Labor Day (US and Canada)", "first Monday of September"},
    {"Thanksgiving (Canada)", "second Monday of October"},
    {"Halloween", "October 31"},
    {"Day of the Dead", "November 2"},
    {"Remembrance Day / Veterans Day", "November 11"},
    {"Thanksgiving (US)", "fourth Thursday of November"},
    {"Black Friday", "the day after US Thanksgiving"},
    {"Christmas Eve", "December 24"},
    {"Christmas Day", "December 25"},
    {"Boxing Day", "December 26"},
    {"New Year's Eve", "December 31"},
}};
static_assert(json::description_of<CalendarHoliday>.size == holiday_texts.size());

std::string date_text(int32_t year, const MonthDay& date) {
    std::array<char, 32> text{};
    // A negative year keeps its sign before four digits: -0001.
    std::snprintf(text.data(), text.size(), year < 0 ? "%05d-%02u-%02u" : "%04d-%02u-%02u", year,
                  static_cast<unsigned>(date.month), static_cast<unsigned>(date.day));
    return text.data();
}

}  // namespace

json::Value holiday_entry_json(CalendarHoliday holiday, int32_t year) {
    const auto index = static_cast<size_t>(holiday);
    std::optional<MonthDay> date = holiday_date(holiday, year);
    json::Object entry;
    entry.emplace("date", date ? json::Value(date_text(year, *date)) : json::Value());
    entry.emplace("id", json::description_of<CalendarHoliday>.words[index]);
    entry.emplace("name", holiday_texts[index].name);
    entry.emplace("rule", holiday_texts[index].rule);
    return json::Value(std::move(entry));
}

json::Value holiday_list_json(int32_t year) {
    json::Array list;
    list.reserve(holiday_texts.size());
    for (size_t i = 0; i < holiday_texts.size(); ++i) {
        list.push_back(holiday_entry_json(static_cast<CalendarHoliday>(i), year));
    }
    return json::Value(std::move(list));
}

json::Value holidays_answer(int32_t year) {
    json::Object answer;
    answer.emplace("holidays", holiday_list_json(year));
    answer.emplace("lunar_new_year_years", json::Array{json::Value(2020), json::Value(2050)});
    answer.emplace("year", year);
    return json::Value(std::move(answer));
}

}  // namespace tandra
