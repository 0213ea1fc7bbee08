#pragma once
// The multi-step pieces that several commands share: applying sub-commands inside one command,
// finding what still points at a node, and walking the scene order.

#include <cstddef>
#include <expected>
#include <optional>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "base/clock.h"
#include "model/records/values/alias_entry.h"
#include "model/commands/change_event.h"
#include "model/commands/command.h"
#include "model/commands/command_error.h"
#include "model/state/model_queries.h"
#include "model/records/layers/item.h"
#include "model/state/model_state.h"
#include "model/records/transitions/transition.h"

namespace tandra {

// Applies each command to the same working state (internal ones too: the outer command was
// checked). Moves their events onto `events`; answers the inverse lists joined last command
// first, or the first refusal unchanged. Raises no revision.
std::expected<std::vector<Command>, CommandError> apply_nested_commands(
    ModelState& state, std::vector<Command> commands, std::vector<ChangeEvent>& events,
    const Clock& clock);


// Every layer, in every layout of every scene, that shows the node (dividers never match).
std::vector<std::pair<ItemLocation, Item>> items_showing_node(const ModelState& state,
                                                              const Uuid& node);

// Copies of the alias entries whose target is the node, in registry order.
std::vector<AliasEntry> aliases_targeting(const ModelState& state, const Uuid& node);

// The first id in scene order that is a scene.
std::optional<Uuid> first_scene_in_order(const ModelState& state);

// The divider heading the scene's group: the last divider before it in scene order.
std::optional<Uuid> group_divider_of(const ModelState& state, const Uuid& scene);

// The position of the id in scene order.
std::optional<size_t> scene_order_index(const ModelState& state, const Uuid& id);

// The transition pairs whose switched-to scene is this one.
std::vector<std::pair<std::pair<Uuid, Uuid>, Transition>> pair_entries_of_scene(
    const ModelState& state, const Uuid& scene);

}  // namespace tandra
