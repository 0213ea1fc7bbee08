#pragma once
// Manual switches of a switcher: the member a step leads to, recorded as the switcher's
// `SwitcherAnchor` by the `switch_source` command, and the "sources" text of a member list.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "model/records/automation/switch_step.h"

namespace tandra {

// The anchor a switch of the switcher `switcher_id` by `to` (with `index` for SwitchTo::index)
// taking effect at `at_ms` records; nothing when no source has that id or it has no members. A
// random step never lands on the member on show unless it is the only one; which member it
// lands on depends only on the id, the member count and `at_ms`.
std::optional<SwitcherAnchor> switch_step_target(const ModelState& state, const Uuid& switcher_id,
                                                 SwitchTo to, uint64_t index, int64_t at_ms);

// The "sources" property text for `ids`: each id's 36-character form, joined by "," with no
// spaces.
std::string switcher_sources_text(std::span<const Uuid> ids);

}  // namespace tandra
