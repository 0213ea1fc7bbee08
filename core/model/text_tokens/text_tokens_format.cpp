#include "model/text_tokens/text_tokens_format.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra {

namespace {

struct LanguageNames {
    std::string_view language;
    std::array<std::string_view, 12> months;
    std::array<std::string_view, 7> weekdays;  // Monday first
};

constexpr std::array<LanguageNames, 8> names_by_language{{
    {"en",
     {"January", "February", "March", "April", "May", "June", "July", "August", "September",
      "October", "November", "December"},
     {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}},
    {"es",
     {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
      "octubre", "noviembre", "diciembre"},
     {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"}},
    {"fr",
     {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre",
      "octobre", "novembre", "décembre"},
     {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"}},
    {"de",
     {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
      "November", "Dezember"},
     {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"}},
    {"pt",
     {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto", "setembro",
      "outubro", "novembro", "dezembro"},
     {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira", "sexta-feira", "sábado",
      "domingo"}},
    {"it",
     {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre",
      "ottobre", "novembre", "dicembre"},
     {"lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato", "domenica"}},
    {"nl",
     {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september",
      "oktober", "november", "december"},
     {"maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag", "zondag"}},
    {"sv",
     {"januari", "februari", "mars", "april", "maj", "juni", "juli", "augusti", "september",
      "oktober", "november", "december"},
     {"måndag", "tisdag", "onsdag", "torsdag", "fredag", "lördag", "söndag"}},
}};

const LanguageNames& names_for(std::string_view locale) {
    const std::string language = locale_language(locale);
    for (const LanguageNames& names : names_by_language) {
        if (names.language == language) {
            return names;
        }
    }
    return names_by_language.front();
}

// The first three characters, not bytes: "mär" keeps its two-byte "ä" whole.
std::string shortened(std::string_view name) {
    size_t pos = 0;
    for (int i = 0; i < 3 && decode_utf8_at(name, pos); ++i) {
    }
    return std::string(name.substr(0, pos));
}

std::string pick(std::string_view name, bool short_name) {
    return short_name ? shortened(name) : std::string(name);
}

bool region_in(std::string_view region, std::initializer_list<std::string_view> regions) {
    return std::find(regions.begin(), regions.end(), region) != regions.end();
}

// Negative numbers keep their "-" in front of the padding.
void append_number(std::string& out, int64_t value, size_t width) {
    if (value < 0) {
        out += '-';
    }
    const std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < width) {
        out.append(width - digits.size(), '0');
    }
    out += digits;
}

bool is_leap_year(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int day_of_year(const LocalTime& now) {
    static constexpr std::array<int, 12> days_before{0,   31,  59,  90,  120, 151,
                                                     181, 212, 243, 273, 304, 334};
    const int month = std::clamp<int>(now.month, 1, 12);
    const int leap_day = month > 2 && is_leap_year(now.year) ? 1 : 0;
    return days_before[static_cast<size_t>(month - 1)] + leap_day + now.day;
}

int hour_of_twelve(const LocalTime& now) {
    const int h = now.hour % 12;
    return h == 0 ? 12 : h;
}

std::string_view am_pm(const LocalTime& now) {
    return now.hour < 12 ? "AM" : "PM";
}

int64_t two_digit_year(const LocalTime& now) {
    return ((now.year % 100) + 100) % 100;
}

}  // namespace

std::string locale_language(std::string_view locale) {
    const size_t end = locale.find_first_of("-_.");
    std::string language(locale.substr(0, end));
    std::transform(language.begin(), language.end(), language.begin(), ascii_lower);
    if (language.empty() || language == "c" || language == "posix") {
        return "en";
    }
    return language;
}

std::string locale_region(std::string_view locale) {
    const size_t start = locale.find_first_of("_-");
    if (start == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = locale.substr(start + 1);
    std::string region(rest.substr(0, rest.find_first_of("_-")));
    std::transform(region.begin(), region.end(), region.begin(), ascii_upper);
    return region;
}

bool locale_is_month_first(std::string_view locale) {
    const std::string region = locale_region(locale);
    if (region.empty()) {
        return locale_language(locale) == "en";
    }
    return region_in(region, {"US", "PH", "FM", "MH", "PW", "AS", "GU", "MP", "PR", "UM", "VI"});
}

bool locale_uses_twelve_hours(std::string_view locale) {
    const std::string region = locale_region(locale);
    if (region.empty()) {
        return locale_language(locale) == "en";
    }
    return region_in(region, {"US", "CA", "AU", "NZ", "IN", "PH", "PK", "EG", "SA", "BD", "MY",
                              "CO", "SV", "HN", "NI", "PR", "IE"});
}

std::string month_name(int month, std::string_view locale, bool short_name) {
    const size_t index = static_cast<size_t>(std::clamp(month, 1, 12) - 1);
    return pick(names_for(locale).months[index], short_name);
}

std::string weekday_name(int weekday, std::string_view locale, bool short_name) {
    const size_t index = static_cast<size_t>(std::clamp(weekday, 0, 6));
    return pick(names_for(locale).weekdays[index], short_name);
}

std::string format_percent_pattern(const LocalTime& now, std::string_view pattern,
                                   std::string_view locale) {
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        const bool unpadded = i < pattern.size() && pattern[i] == '-';
        if (unpadded) {
            ++i;
        }
        if (i == pattern.size()) {
            out += '%';
            break;
        }
        const char spec = pattern[i++];
        const size_t two = unpadded ? 1 : 2;
        switch (spec) {
            case '%':
                out += '%';
                break;
            case 'Y':
                append_number(out, now.year, 1);
                break;
            case 'y':
                append_number(out, two_digit_year(now), two);
                break;
            case 'm':
                append_number(out, now.month, two);
                break;
            case 'd':
                append_number(out, now.day, two);
                break;
            case 'e':
                append_number(out, now.day, 1);
                break;
            case 'j':
                append_number(out, day_of_year(now), unpadded ? 1 : 3);
                break;
            case 'H':
                append_number(out, now.hour, two);
                break;
            case 'I':
                append_number(out, hour_of_twelve(now), two);
                break;
            case 'M':
                append_number(out, now.minute, two);
                break;
            case 'S':
                append_number(out, now.second, two);
                break;
            case 'p':
                out += am_pm(now);
                break;
            case 'A':
                out += weekday_name(now.weekday, locale, false);
                break;
            case 'a':
                out += weekday_name(now.weekday, locale, true);
                break;
            case 'B':
                out += month_name(now.month, locale, false);
                break;
            case 'b':
                out += month_name(now.month, locale, true);
                break;
            default:
                out += '%';
                if (unpadded) {
                    out += '-';
                }
                out += spec;
        }
    }
    return out;
}

namespace {

// A run this long is already absurd; wider padding is not written.
constexpr size_t max_field_width = 65535;

std::optional<int64_t> letter_number(const LocalTime& now, char letter) {
    switch (letter) {
        case 'd':
            return now.day;
        case 'D':
            return day_of_year(now);
        case 'H':
            return now.hour;
        case 'h':
            return hour_of_twelve(now);
        case 'K':
            return now.hour % 12;
        case 'k':
            return now.hour == 0 ? 24 : now.hour;
        case 'm':
            return now.minute;
        case 's':
            return now.second;
        default:
            return std::nullopt;
    }
}

void append_letter_field(std::string& out, const LocalTime& now, char letter, size_t n,
                         std::string_view locale) {
    const size_t width = n == 1 ? 1 : std::min(n, max_field_width);
    switch (letter) {
        case 'y':
            if (n == 2) {
                append_number(out, two_digit_year(now), 2);
            } else {
                append_number(out, now.year, width);
            }
            return;
        case 'M':
        case 'L':
            if (n <= 2) {
                append_number(out, now.month, width);
            } else {
                out += month_name(now.month, locale, n == 3);
            }
            return;
        case 'E':
            out += weekday_name(now.weekday, locale, n <= 3);
            return;
        case 'a':
            out += am_pm(now);
            return;
        default:
            break;
    }
    if (const std::optional<int64_t> number = letter_number(now, letter)) {
        append_number(out, *number, width);
    } else {
        out.append(n, letter);
    }
}

}  // namespace

std::string format_letter_pattern(const LocalTime& now, std::string_view pattern,
                                  std::string_view locale) {
    std::string out;
    out.reserve(pattern.size() + 16);
    bool quoted = false;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                out += '\'';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        if (quoted || !is_ascii_letter(c)) {
            out += c;
            ++i;
            continue;
        }
        size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c) {
            ++n;
        }
        append_letter_field(out, now, c, n, locale);
        i += n;
    }
    return out;
}

}  // namespace tandra
