#include "model/state/model_search.h"

#include <algorithm>

#include "base/saturate.h"

namespace tandra {

std::optional<Uuid> next_obs_group_scene(const ModelState& state,
                                         IdSet::const_iterator& position) {
    while (position != state.obs_groups.end()) {
        const Uuid id = (position++)->first;
        if (state.scenes.contains(id)) {
            return id;
        }
    }
    return std::nullopt;
}

std::optional<Burst> next_unexpired_burst(std::span<const Burst> bursts, size_t& position,
                                          int64_t now_ms) {
    // How long a burst is kept after it has settled back.
    constexpr int64_t linger_ms = 1000;
    while (position < bursts.size()) {
        const Burst& burst = bursts[position++];
        // Saturated: a start near the end of time must not wrap into the past.
        if (now_ms < saturating_add(saturating_add(burst.at_ms, burst.ms), linger_ms)) {
            return burst;
        }
    }
    return std::nullopt;
}

bool is_named_date_style(std::string_view text) {
    constexpr std::string_view styles[] = {"us", "uk", "iso", "long", "short", "eu", "weekday"};
    const auto fold = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return std::ranges::any_of(styles, [&](std::string_view style) {
        return style.size() == text.size() &&
               std::ranges::equal(style, text, {}, {}, fold);
    });
}

}  // namespace tandra
