#pragma once
// Judging a dynamic source's library: whether a `Match` holds at a moment, which source the
// library shows then, and the sources it names.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/automation/match.h"
#include "model/automation/picture_library.h"

namespace tandra {

// The moment a rule is judged at: the stream's category and title as the dynamic-source
// variables hold them, and the local date and time.
struct MatchContext {
    std::optional<std::string> category;  // none: not known, so category rules do not hold
    std::optional<std::string> title;     // none: title rules do not hold
    int32_t year = 1970;
    uint16_t minute_of_day = 0;  // 0 to 1439
    uint8_t month = 1;           // 1 to 12
    uint8_t day = 1;             // 1 to 31
    uint8_t weekday = 0;         // 0 Monday to 6 Sunday
    friend bool operator==(const MatchContext&, const MatchContext&) = default;
};

// Never fails: out-of-range stored values simply do not hold, and a holiday's reach is capped
// at 60 days.
bool match_holds(const Match& match, const MatchContext& context);

// The source of the first item whose rule holds, else the fallback (possibly none).
std::optional<Uuid> choose_library_item(const dynamic::Library& library,
                                        const MatchContext& context);

// Every id the library names, each once, in order of first appearance: the items' sources, then
// the fallback.
std::vector<Uuid> library_source_ids(const dynamic::Library& library);

}  // namespace tandra
