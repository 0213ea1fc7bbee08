#pragma once
// Freezing a source or a scene on its current frame: done by a "tandra.filter.freeze" filter
// named "Freeze to still" in the node's chain, switched by its enabled flag. These functions work
// out, from one snapshot, the command that freezes, unfreezes or toggles a node.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/commands/command.h"
#include "model/records/sources/filter.h"
#include "model/state/model_state.h"

namespace tandra {

enum class FreezeMode : uint8_t { on, off, toggle };

struct FreezePlan {
    std::vector<Command> commands;  // none or one
    bool frozen = false;            // once the commands are applied
    friend bool operator==(const FreezePlan&, const FreezePlan&) = default;
};

// Nothing when the node can be frozen, else the reason shown to the user.
std::optional<std::string> check_freezable(const ModelState& state, const Uuid& node);

// The last filter of the node's chain that is its freeze filter, or null.
const Filter* find_freeze_filter(const ModelState& state, const Uuid& node);

// `new_filter` is used only when the node has no freeze filter yet and one must be added.
std::expected<FreezePlan, std::string> freeze_commands(const ModelState& state, const Uuid& node,
                                                       FreezeMode mode, const Uuid& new_filter);

}  // namespace tandra
