#pragma once
// Date and time formatting for on-screen texts: the two pattern languages ("%d/%m/%Y" and
// "dd.MM.yyyy"), the month and weekday names of eight languages and the parts of a locale text.
// Everything is computed from a `LocalTime` handed in, so one reading formats the same anywhere.

#include <cstdint>
#include <string>
#include <string_view>

namespace tandra {

// One reading of the local clock.
struct LocalTime {
    int32_t year = 1970;
    uint8_t month = 1;    // 1 to 12
    uint8_t day = 1;      // 1 to 31
    uint8_t weekday = 3;  // 0 = Monday to 6 = Sunday
    uint8_t hour = 0;     // 0 to 23
    uint8_t minute = 0;
    uint8_t second = 0;

    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// The lower-case language of a locale text such as "de_DE.UTF-8": "en" for an empty language,
// "C" and "POSIX".
std::string locale_language(std::string_view locale);
// The upper-case region, or an empty text when the locale names none.
std::string locale_region(std::string_view locale);

// Numeric dates put the month first (US and a few more; "en" without a region too).
bool locale_is_month_first(std::string_view locale);
// Times without a preset use the 12-hour clock.
bool locale_uses_twelve_hours(std::string_view locale);

// `month` 1 to 12 (0 and below give January, above 12 December); `weekday` 0 = Monday (above 6
// gives Sunday). Languages without names of their own use English. The short name is the first
// three characters of the full one.
std::string month_name(int month, std::string_view locale, bool short_name);
std::string weekday_name(int weekday, std::string_view locale, bool short_name);

// "%Y-%m-%d", with "%-d" for a number without its zero padding.
std::string format_percent_pattern(const LocalTime& now, std::string_view pattern,
                                   std::string_view locale);
// "yyyy-MM-dd HH:mm", with text between single quotes copied as it stands.
std::string format_letter_pattern(const LocalTime& now, std::string_view pattern,
                                  std::string_view locale);

}  // namespace tandra
