#pragma once
// Which member of a switcher is on show at an instant, and whether a fade from the one before is
// under way. The answer is a pure function of the settings, the last manual switch and the wall
// clock (Unix ms), so it is recomputed wherever it is needed and never stored.

#include <cstdint>
#include <optional>
#include <utility>

#include "model/state/model_state.h"
#include "model/state/switcher_settings.h"

namespace tandra {

struct SwitcherPosition {
    bool fading = false;
    uint64_t from = 0;     // the member fading out; meaningful only while fading
    uint64_t to = 0;       // the member on show, below the member count
    int64_t since_ms = 0;  // when the member on show came on
    float mix = 1;         // 0 to 1; 1 when not fading
    friend bool operator==(const SwitcherPosition&, const SwitcherPosition&) = default;
};

// The position reached after `step` steps of the switcher's order from `base` (taken modulo the
// member count). Random and shuffled orders cost a bounded number of hashes at any step number.
uint64_t order_index_at(const SwitcherSettings& settings, uint64_t base, int64_t step);

// Nothing when the switcher has no members. A fade whose stored `from` no longer names a member
// (the list got shorter meanwhile) ends at once.
std::optional<SwitcherPosition> switcher_position_at(const SwitcherSettings& settings,
                                                     const std::optional<SwitcherAnchor>& anchor,
                                                     int64_t t);

// The settings with the position at t, using the switcher's anchor in `state`; nothing when the
// node is not a switcher or has no members.
std::optional<std::pair<SwitcherSettings, SwitcherPosition>> switcher_state_at(
    const ModelState& state, const Source& node, int64_t t);

}  // namespace tandra
