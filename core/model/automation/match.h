#pragma once
// `Match`: the rule under which an entry of a dynamic picture source's library is shown, tagged
// by "kind": a range of days of the year, a time of day, the stream's category, the days around
// a holiday, or phrases in the stream's title. Reading checks the form only; whether the numbers
// make a real day or minute is decided by the check run after reading.

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"
#include "model/records/values/month_day.h"

namespace tandra {

// The holidays a match can name; not the neon sign's `Holiday`, which has its own four.
enum class CalendarHoliday : uint8_t {
    new_years_day,
    martin_luther_king_day,
    lunar_new_year,
    valentines_day,
    presidents_day,
    mardi_gras,
    international_womens_day,
    st_patricks_day,
    mothering_sunday,
    april_fools,
    good_friday,
    easter,
    easter_monday,
    earth_day,
    star_wars_day,
    cinco_de_mayo,
    mothers_day,
    victoria_day,
    memorial_day,
    fathers_day,
    juneteenth,
    canada_day,
    independence_day,
    labor_day,
    thanksgiving_canada,
    halloween,
    day_of_the_dead,
    remembrance_day,
    thanksgiving_us,
    black_friday,
    christmas_eve,
    christmas,
    boxing_day,
    new_years_eve,
};
template <std::same_as<CalendarHoliday> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>(
        "CalendarHoliday", "new_years_day", "martin_luther_king_day", "lunar_new_year",
        "valentines_day", "presidents_day", "mardi_gras", "international_womens_day",
        "st_patricks_day", "mothering_sunday", "april_fools", "good_friday", "easter",
        "easter_monday", "earth_day", "star_wars_day", "cinco_de_mayo", "mothers_day",
        "victoria_day", "memorial_day", "fathers_day", "juneteenth", "canada_day",
        "independence_day", "labor_day", "thanksgiving_canada", "halloween", "day_of_the_dead",
        "remembrance_day", "thanksgiving_us", "black_friday", "christmas_eve", "christmas",
        "boxing_day", "new_years_eve");
}

// A "to" before "from" runs the range over the new year.
struct MatchDates {
    MonthDay from;
    MonthDay to;                  // included
    std::optional<int32_t> year;  // none: every year
    friend bool operator==(const MatchDates&, const MatchDates&) = default;
};
template <std::same_as<MatchDates> Self>
constexpr auto describe(json::As<Self>) {
    using D = Self;
    return json::fields(json::required("from", &D::from), json::required("to", &D::to),
                        json::optional_defaulted("year", &D::year).omit_when(json::when_none));
}

// Minutes of the day; a "to" before "from" runs the window over midnight.
struct MatchTimes {
    uint16_t from = 0;
    uint16_t to = 0;   // not included; 1440 is 24:00
    uint8_t days = 0;  // bit 0 Monday to bit 6 Sunday; 0: every day
    friend bool operator==(const MatchTimes&, const MatchTimes&) = default;
};
template <std::same_as<MatchTimes> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::fields(json::required("from", &T::from), json::required("to", &T::to),
                        json::defaulted("days", &T::days));
}

struct MatchCategory {
    std::string slug;
    std::string name;
    friend bool operator==(const MatchCategory&, const MatchCategory&) = default;
};
template <std::same_as<MatchCategory> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("slug", &Self::slug), json::required("name", &Self::name));
}

struct MatchHoliday {
    CalendarHoliday holiday = CalendarHoliday::new_years_day;
    uint16_t before = 0;  // days before the holiday the rule already holds
    uint16_t after = 0;   // days after it the rule still holds
    friend bool operator==(const MatchHoliday&, const MatchHoliday&) = default;
};
template <std::same_as<MatchHoliday> Self>
constexpr auto describe(json::As<Self>) {
    using H = Self;
    constexpr auto when_zero = [](uint16_t v) { return v == 0; };
    return json::fields(json::required("holiday", &H::holiday),
                        json::defaulted("before", &H::before).omit_when(when_zero),
                        json::defaulted("after", &H::after).omit_when(when_zero));
}

// Any one phrase is enough; "anywhere" lets a phrase count inside a longer word.
struct MatchTitle {
    std::vector<std::string> phrases;  // written also when empty
    bool anywhere = false;
    friend bool operator==(const MatchTitle&, const MatchTitle&) = default;
};
template <std::same_as<MatchTitle> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("phrases", &Self::phrases),
                        json::defaulted("anywhere", &Self::anywhere).omit_when(json::when_false));
}

// Read on its own, a null is worded "unit value" and the tag must be a word; nested in another
// record, that record's rules govern (a library read from a value tree says "null").
inline constexpr json::ReadOptions match_read_options{
    json::NullWord::unit_value, json::UnitOnText::variant_identifier, json::TagIndex::in_buffered};

using Match = std::variant<MatchDates, MatchTimes, MatchCategory, MatchHoliday, MatchTitle>;
template <std::same_as<Match> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
               "Match", "kind", json::struct_variant<MatchDates>("dates", "Dates"),
               json::struct_variant<MatchTimes>("times", "Times"),
               json::struct_variant<MatchCategory>("category", "Category"),
               json::struct_variant<MatchHoliday>("holiday", "Holiday"),
               json::struct_variant<MatchTitle>("title", "Title"))
        .with_options(match_read_options);
}

// The variant a document value's "kind" names (0 "dates" to 4 "title"): only a word counts, so
// an index is refused like any other value that is not text.
std::expected<size_t, json::ReadError> read_match_tag(const json::Value& kind);

}  // namespace tandra
