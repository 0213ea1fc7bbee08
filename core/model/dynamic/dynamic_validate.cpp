#include "model/dynamic/dynamic_validate.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/unicode.h"
#include "model/dynamic/dynamic_members.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {

constexpr uint16_t max_holiday_reach = 60;

// February always allows the 29th: the rule has no year to judge it by.
bool is_day_of_year(const MonthDay& d) {
    constexpr std::array<uint8_t, 12> lengths{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= lengths[d.month - 1];
}

bool is_blank(std::string_view text) {
    return trim_white_space(text).empty();
}

Result<void> refuse_if(bool refused, std::string message) {
    if (refused) {
        return fail(std::move(message));
    }
    return {};
}

std::string quoted(const Name& name) {
    return "\"" + std::string(name.text()) + "\"";
}

}  // namespace

Result<void> validate_match(const Match& match) {
    struct Check {
        Result<void> operator()(const MatchDates& m) const {
            return refuse_if(!is_day_of_year(m.from) || !is_day_of_year(m.to),
                             "a date range needs real days of the year");
        }
        Result<void> operator()(const MatchTimes& m) const {
            return refuse_if(m.from > 1439 || m.to > 1440,
                             "times of day run from 00:00 to 24:00");
        }
        Result<void> operator()(const MatchCategory& m) const {
            return refuse_if(is_blank(m.slug) && is_blank(m.name), "choose a category");
        }
        Result<void> operator()(const MatchHoliday& m) const {
            return refuse_if(m.before > max_holiday_reach || m.after > max_holiday_reach,
                             "a holiday reaches at most " + std::to_string(max_holiday_reach) +
                                 " days before or after it; use a date range for longer");
        }
        Result<void> operator()(const MatchTitle& m) const {
            return refuse_if(std::ranges::all_of(m.phrases, is_blank),
                             "type a word or phrase to look for in the title");
        }
    };
    return std::visit(Check{}, match);
}

Result<void> validate_library(const ModelState& state, const Uuid& dynamic_id,
                              const dynamic::Library& library) {
    for (const dynamic::Item& item : library.items) {
        TRY(validate_match(item.when));
    }
    const std::vector<Uuid> named = library_source_ids(library);
    for (const Uuid& id : named) {
        const Shared<Source>* source = state.sources.find(id);
        if (source == nullptr) {
            continue;
        }
        if ((*source)->owner != dynamic_id) {
            return fail(quoted((*source)->name) +
                        " isn't in this library; add it to the library as a new item");
        }
    }
    for (const Uuid& member : members_of_library(state, dynamic_id)) {
        if (std::ranges::find(named, member) == named.end()) {
            const Shared<Source>& source = *state.sources.find(member);
            return fail(quoted(source->name) + " is still in this library; remove it as an item");
        }
    }
    return {};
}

}  // namespace tandra
