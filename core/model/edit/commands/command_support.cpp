#include "model/edit/commands/command_support.h"

#include <iterator>

#include "model/edit/commands/command_apply.h"

namespace tandra {

std::expected<std::vector<Command>, CommandError> apply_nested_commands(
    ModelState& state, std::vector<Command> commands, std::vector<ChangeEvent>& events,
    const Clock& clock) {
    std::vector<std::vector<Command>> inverses;
    inverses.reserve(commands.size());
    for (Command& command : commands) {
        CommandApplied applied = TRY(apply_command(state, std::move(command), clock));
        std::ranges::move(applied.events, std::back_inserter(events));
        inverses.push_back(std::move(applied.inverse));
    }
    std::vector<Command> joined;
    for (auto it = inverses.rbegin(); it != inverses.rend(); ++it) {
        std::ranges::move(*it, std::back_inserter(joined));
    }
    return joined;
}

std::vector<std::pair<ItemLocation, Item>> items_showing_node(const ModelState& state,
                                                              const Uuid& node) {
    std::vector<std::pair<ItemLocation, Item>> found;
    for (const auto& [scene_id, scene] : state.scenes) {
        for (const auto& [canvas_id, layout] : scene->layouts) {
            for (size_t i = 0; i < layout.items.size(); ++i) {
                const Item& item = layout.items[i];
                const auto* source = std::get_if<item_contents::Source>(&item.content);
                const auto* nested = std::get_if<item_contents::Scene>(&item.content);
                if ((source != nullptr && source->source == node) ||
                    (nested != nullptr && nested->scene == node)) {
                    found.emplace_back(
                        ItemLocation{.scene = scene_id, .canvas = canvas_id, .index = i}, item);
                }
            }
        }
    }
    return found;
}

std::vector<AliasEntry> aliases_targeting(const ModelState& state, const Uuid& node) {
    std::vector<AliasEntry> found;
    for (const auto& [_, entry] : state.aliases) {
        if (entry.target == node) {
            found.push_back(entry);
        }
    }
    return found;
}

std::optional<Uuid> first_scene_in_order(const ModelState& state) {
    for (const Uuid& id : state.scene_order) {
        if (state.scenes.contains(id)) {
            return id;
        }
    }
    return std::nullopt;
}

std::optional<Uuid> group_divider_of(const ModelState& state, const Uuid& scene) {
    std::optional<Uuid> divider;
    for (const Uuid& id : state.scene_order) {
        if (id == scene) {
            return divider;
        }
        if (state.scene_dividers.contains(id)) {
            divider = id;
        }
    }
    return std::nullopt;
}

std::optional<size_t> scene_order_index(const ModelState& state, const Uuid& id) {
    for (size_t i = 0; i < state.scene_order.size(); ++i) {
        if (state.scene_order[i] == id) {
            return i;
        }
    }
    return std::nullopt;
}

std::vector<std::pair<std::pair<Uuid, Uuid>, Transition>> pair_entries_of_scene(
    const ModelState& state, const Uuid& scene) {
    std::vector<std::pair<std::pair<Uuid, Uuid>, Transition>> found;
    for (const auto& [key, transition] : state.transition_pairs) {
        if (key.second == scene) {
            found.emplace_back(key, transition);
        }
    }
    return found;
}

}  // namespace tandra
