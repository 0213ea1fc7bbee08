#pragma once
// A day of the year without its year: the local date the neon signs' holiday seasons follow, and
// the ends of a library match's range of days.

#include <concepts>
#include <cstdint>

#include "json/record.h"

namespace tandra {

struct MonthDay {
    uint8_t month = 1;  // 1 to 12
    uint8_t day = 1;    // 1 to the month's length, February counting 29

    friend bool operator==(const MonthDay&, const MonthDay&) = default;
};
template <std::same_as<MonthDay> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("MonthDay", json::required("month", &Self::month),
                        json::required("day", &Self::day));
}

}  // namespace tandra
