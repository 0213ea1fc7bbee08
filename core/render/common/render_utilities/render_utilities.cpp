#include "render/common/render_utilities/render_utilities.h"

#include <algorithm>
#include <array>

#include "base/ascii.h"
#include "base/unicode.h"
#include "render/lettering/text_engine/font_database.h"

namespace tandra::render {

std::optional<std::vector<ItemRun>> split_into_runs(size_t count, uint64_t item_bytes,
                                                    uint64_t budget_bytes, size_t granularity) {
    std::vector<ItemRun> runs;
    if (count == 0) {
        return runs;
    }
    const uint64_t per = budget_bytes / std::max<uint64_t>(item_bytes, 1);
    if (per >= count) {
        runs.emplace_back(0, count);
        return runs;
    }
    const uint64_t g = std::max<size_t>(granularity, 1);
    if (per < g) {
        return std::nullopt;
    }
    const size_t step = static_cast<size_t>(per / g * g);
    for (size_t first = 0; first < count; first += std::min(step, count - first)) {
        runs.emplace_back(first, first + std::min(step, count - first));
    }
    return runs;
}

uint16_t builtin_font_weight(TextEngine& engine, std::string_view family, uint16_t weight) {
    const std::string_view name = trim_white_space(family);
    for (const DisplayFont& font : builtin_display_fonts()) {
        if (equal_ignoring_ascii_case(name, font.family)) {
            return 400;
        }
    }
    return resolve_family(engine, family, weight).weight;
}

}  // namespace tandra::render
