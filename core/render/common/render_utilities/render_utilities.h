#pragma once
// Small pieces several passes share: long item lists split into runs that fit a buffer, the sweep
// of a per-frame cache by the ids used since the last sweep, and the weight to ask of a family that
// may be a built-in display font.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "render/lettering/text_engine/text_engine.h"

namespace tandra::render {

using ItemRun = std::pair<size_t, size_t>;  // [first, end)

// Runs of at most budget / item_bytes items, in whole granules; one run when all fit; none when
// not even one granule fits.
std::optional<std::vector<ItemRun>> split_into_runs(size_t count, uint64_t item_bytes,
                                                    uint64_t budget_bytes, size_t granularity);

// A per-frame cache: entries by id and the ids used since the last sweep.
template <typename Map>
struct UseMarkedCache {
    Map entries;
    std::set<Uuid> used;
};

// Keeps only the entries used since the last sweep (none when none was used) and starts a new
// round of marks.
template <typename Map>
void sweep_cache_entries(UseMarkedCache<Map>& cache) {
    std::set<Uuid> used = std::exchange(cache.used, {});
    if (used.empty()) {
        cache.entries.clear();
        return;
    }
    for (auto it = cache.entries.begin(); it != cache.entries.end();) {
        it = used.contains(it->first) ? std::next(it) : cache.entries.erase(it);
    }
}

// 400 for a built-in display family (each has one face of that weight), else the weight the
// engine resolves for the family.
uint16_t builtin_font_weight(TextEngine& engine, std::string_view family, uint16_t weight);

}  // namespace tandra::render
