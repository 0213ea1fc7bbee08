#include "model/dynamic/dynamic_match.h"

#include <algorithm>

#include "model/dynamic/dynamic_text.h"
#include "model/dynamic/holiday_calendar.h"

namespace tandra {
namespace {

constexpr uint16_t max_holiday_reach = 60;

int month_day_number(uint32_t month, uint32_t day) {
    return static_cast<int>(month * 100 + day);
}

bool dates_hold(const MatchDates& m, const MatchContext& c) {
    const int now = month_day_number(c.month, c.day);
    const int f = month_day_number(m.from.month, m.from.day);
    const int t = month_day_number(m.to.month, m.to.day);
    if (f <= t) {
        return f <= now && now <= t && (!m.year || c.year == *m.year);
    }
    // The range runs over the year's end: its start lies in the year set, its end in the next.
    if (!m.year) {
        return now >= f || now <= t;
    }
    const int64_t year = *m.year;
    return (now >= f && c.year == year) || (now <= t && c.year == year + 1);
}

bool times_hold(const MatchTimes& m, const MatchContext& c) {
    const uint32_t minute = c.minute_of_day;
    uint32_t weekday = c.weekday;
    if (m.from <= m.to) {
        if (minute < m.from || minute >= m.to) {
            return false;
        }
    } else if (minute < m.to) {
        // After midnight the window still belongs to the evening that began the day before.
        weekday = (weekday + 6) % 7;
    } else if (minute < m.from) {
        return false;
    }
    return m.days == 0 || (weekday < 8 && ((m.days >> weekday) & 1U) != 0);
}

bool title_holds(const MatchTitle& m, const MatchContext& c) {
    if (!c.title) {
        return false;
    }
    return std::ranges::any_of(m.phrases, [&](const std::string& phrase) {
        return title_phrase_matches(*c.title, phrase, m.anywhere);
    });
}

}  // namespace

bool match_holds(const Match& match, const MatchContext& c) {
    struct Judge {
        const MatchContext& c;
        bool operator()(const MatchDates& m) const { return dates_hold(m, c); }
        bool operator()(const MatchTimes& m) const { return times_hold(m, c); }
        bool operator()(const MatchCategory& m) const {
            return c.category && category_matches(*c.category, m.slug, m.name);
        }
        bool operator()(const MatchHoliday& m) const {
            return holiday_in_reach(m.holiday, c.year, c.month, c.day,
                                    std::min(m.before, max_holiday_reach),
                                    std::min(m.after, max_holiday_reach));
        }
        bool operator()(const MatchTitle& m) const { return title_holds(m, c); }
    };
    return std::visit(Judge{c}, match);
}

std::optional<Uuid> choose_library_item(const dynamic::Library& library,
                                        const MatchContext& context) {
    for (const dynamic::Item& item : library.items) {
        if (match_holds(item.when, context)) {
            return item.source;
        }
    }
    return library.fallback;
}

std::vector<Uuid> library_source_ids(const dynamic::Library& library) {
    std::vector<Uuid> ids;
    const auto add = [&](const Uuid& id) {
        if (std::ranges::find(ids, id) == ids.end()) {
            ids.push_back(id);
        }
    };
    for (const dynamic::Item& item : library.items) {
        add(item.source);
    }
    if (library.fallback) {
        add(*library.fallback);
    }
    return ids;
}

}  // namespace tandra
