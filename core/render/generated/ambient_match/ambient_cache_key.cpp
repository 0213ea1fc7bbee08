#include "render/generated/ambient_match/ambient_cache_key.h"

#include <fmt/format.h>

#include <limits>

#include "render/generated/ambient_match/ambient_match.h"

namespace tandra::render {

namespace {

// The same rule the effect draws by, so a by-position effect is never keyed as a uniform one.
bool spreads_by_position(const Filter& filter) {
    return read_ambient_settings(filter, std::numeric_limits<int64_t>::max()).by_position;
}

}  // namespace

std::string ambient_cache_key(std::span<const Filter> filters, const TintOf& tint_of,
                              const SpreadOf& spread_of) {
    std::string key;
    for (const Filter& filter : filters) {
        if (filter.type_id != "tandra.filter.ambient") {
            continue;
        }
        if (const std::optional<AmbientTintNow> tint = tint_of(filter.id)) {
            key += fmt::format("{:.4f},{:.4f},{:.4f},{:.4f};", tint->red, tint->green, tint->blue,
                               tint->weight);
        } else {
            key += "-;";
        }
        if (!spreads_by_position(filter)) {
            continue;
        }
        const std::optional<SpreadData> spread = spread_of(filter);
        if (!spread) {
            key += "@-";
            continue;
        }
        const auto& t = spread->transform;
        key += fmt::format("@{:.4f},{:.4f},{:.4f},{:.4f},{:.4f},{:.4f}", t[0], t[1], t[2], t[3],
                           t[4], t[5]);
        for (const SpreadTint& s : spread->tints) {
            key += fmt::format("|{:.4f},{:.4f},{:.4f},{:.4f}:{:.4f},{:.4f},{:.4f},{:.4f}", s.red,
                               s.green, s.blue, s.k, s.box[0], s.box[1], s.box[2], s.box[3]);
        }
    }
    return key;
}

}  // namespace tandra::render
