#pragma once
// The holidays the dynamic picture rules know, with their dates in one year, as the library
// window's rule editor and year ribbon show them.

#include <cstdint>
#include <span>

#include "json/value.h"
#include "model/automation/match.h"

namespace tandra {

// {"date": "YYYY-MM-DD" or null, "id", "name", "rule"}.
json::Value holiday_entry_json(CalendarHoliday holiday, int32_t year);

// Every holiday in calendar order.
json::Value holiday_list_json(int32_t year);

// {"holidays", "lunar_new_year_years": [2020, 2050], "year"}.
json::Value holidays_answer(int32_t year);

}  // namespace tandra
