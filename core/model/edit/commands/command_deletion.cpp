// delete_node and its inverse restore_deleted: a source, scene or divider with every reference
// that exists only because of it.

#include <algorithm>
#include <iterator>

#include "model/automation/picture_library.h"
#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_names.h"
#include "model/commands/command_rules.h"
#include "model/edit/commands/command_support.h"
#include "model/state/model_queries.h"

namespace tandra::command_handlers {

namespace {

// Removes the pairs `matches` picks, in map order, keeping each.
template <typename Pred>
std::vector<DeletedPair> take_pairs(ModelState& state, Pred&& matches) {
    std::vector<DeletedPair> taken;
    for (const auto& [key, transition] : state.transition_pairs) {
        if (matches(key)) {
            taken.push_back(DeletedPair{.from = key.first, .to = key.second, .transition = transition});
        }
    }
    for (const DeletedPair& pair : taken) {
        state.transition_pairs.remove({pair.from, pair.to});
    }
    return taken;
}

std::optional<uint64_t> take_from_scene_order(ModelState& state, const Uuid& id) {
    const auto index = scene_order_index(state, id);
    if (index) {
        state.scene_order = std::move(state.scene_order).erase(*index);
    }
    return index;
}

void put_in_scene_order(ModelState& state, const Uuid& id, std::optional<uint64_t> index) {
    const size_t at = index && *index <= state.scene_order.size() ? *index : state.scene_order.size();
    state.scene_order = std::move(state.scene_order).insert(at, id);
}

CommandOutcome delete_divider(ModelState& state, const Uuid& id) {
    DeletedNode deleted;
    deleted.divider = **state.scene_dividers.find(id);
    state.scene_dividers.remove(id);
    deleted.scene_order_index = take_from_scene_order(state, id);
    CommandApplied applied;
    deleted.pairs = take_pairs(state, [&](const auto& key) { return key.first == id; });
    for (const DeletedPair& pair : deleted.pairs) {
        applied.events.emplace_back(TransitionChangedEvent{.scene = pair.to});
    }
    applied.events.emplace_back(NodeDeletedEvent{.id = id});
    applied.inverse.emplace_back(commands::RestoreDeleted{.node = std::move(deleted)});
    return applied;
}

void delete_scene_references(ModelState& state, const Uuid& id, DeletedNode& deleted,
                             std::vector<ChangeEvent>& events) {
    deleted.pairs = take_pairs(state, [&](const auto& key) { return key.first == id || key.second == id; });
    for (const DeletedPair& pair : deleted.pairs) {
        if (pair.to != id) {
            events.emplace_back(TransitionChangedEvent{.scene = pair.to});
        }
    }
    deleted.scene_order_index = take_from_scene_order(state, id);
    deleted.scene = **state.scenes.find(id);
    state.scenes.remove(id);

    const auto fallback = first_scene_in_order(state);
    std::vector<Uuid> on_program;
    for (const auto& [canvas, scene] : state.program) {
        if (scene == id) {
            on_program.push_back(canvas);
        }
    }
    for (const Uuid& canvas : on_program) {
        deleted.program.emplace_back(canvas, id);
        if (fallback) {
            state.program.insert_or_assign(canvas, *fallback);
            events.emplace_back(ProgramChangedEvent{.canvas = canvas, .scene = *fallback});
        }
    }
    if (state.preview == id) {
        state.preview.reset();
        events.emplace_back(PreviewChangedEvent{.scene = std::nullopt});
        deleted.preview = id;
    }
    std::vector<Uuid> pinned;
    for (const auto& [canvas_id, canvas] : state.canvases) {
        const auto* binding = std::get_if<program_bindings::Pinned>(&canvas->program);
        if (binding != nullptr && binding->scene == id) {
            pinned.push_back(canvas_id);
        }
    }
    for (const Uuid& canvas_id : pinned) {
        edit_record(state.canvases, canvas_id)->program = program_bindings::FollowMain{};
        events.emplace_back(CanvasChangedEvent{.canvas = canvas_id});
        deleted.pinned.push_back(canvas_id);
    }
    if (state.vcam_scene == id) {
        state.vcam_scene.reset();
        deleted.vcam = true;
    }
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::DeleteNode&& command, const Clock& clock) {
    const Uuid id = command.id;
    if (state.scene_dividers.contains(id)) {
        return delete_divider(state, id);
    }
    const bool is_source = state.sources.contains(id);
    if (!is_source && !state.scenes.contains(id)) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    if (is_source) {
        // A library item goes only once its library no longer lists it.
        const std::optional<Uuid>& owner = (*state.sources.find(id))->owner;
        const Shared<Source>* library = owner ? state.sources.find(*owner) : nullptr;
        const auto listing = library ? dynamic_source_library(**library) : std::nullopt;
        if (listing && dynamic_refers_to(id, *listing)) {
            return std::unexpected(in_library_refusal(state, id));
        }
    }
    if (!is_source && state.scenes.size() == 1) {
        return std::unexpected(command_errors::LastScene{});
    }

    DeletedNode deleted;
    deleted.placements = items_showing_node(state, id);
    for (auto it = deleted.placements.rbegin(); it != deleted.placements.rend(); ++it) {
        Scene* scene = TRY(scene_mut(state, it->first.scene));
        auto& items = scene->layouts.at(it->first.canvas).items;
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(it->first.index));
    }
    deleted.aliases = aliases_targeting(state, id);
    for (const auto& [_, entry] : state.aliases) {
        const auto* filters = std::get_if<namespaces::FiltersOf>(&entry.name_space);
        if (filters != nullptr && filters->owner == id && entry.target != id) {
            deleted.aliases.push_back(entry);
        }
    }
    for (const AliasEntry& entry : deleted.aliases) {
        state.aliases.remove(alias_key(entry));
    }

    CommandApplied applied;
    if (is_source) {
        deleted.source = **state.sources.find(id);
        state.sources.remove(id);
    } else {
        delete_scene_references(state, id, deleted, applied.events);
    }
    for (const auto& [location, item] : deleted.placements) {
        applied.events.emplace_back(ItemRemovedEvent{.scene = location.scene, .item = item.id});
    }
    applied.events.emplace_back(NodeDeletedEvent{.id = id});

    for (const Uuid& source_id : members_of_library(state, id)) {
        CommandApplied nested =
            TRY(apply_command(state, commands::DeleteNode{.id = source_id}, clock));
        std::ranges::move(nested.events, std::back_inserter(applied.events));
        for (Command& inverse : nested.inverse) {
            if (auto* restore = std::get_if<commands::RestoreDeleted>(&inverse)) {
                deleted.owned.push_back(std::move(restore->node));
            }
        }
    }
    applied.inverse.emplace_back(commands::RestoreDeleted{.node = std::move(deleted)});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::RestoreDeleted&& command, const Clock& clock) {
    DeletedNode& node = command.node;
    Uuid id;
    if (node.source) {
        id = node.source->id;
    } else if (node.scene) {
        id = node.scene->id;
    } else if (node.divider) {
        id = node.divider->id;
    } else {
        // Nothing delete_node makes: there is no node to put back.
        return std::unexpected(command_errors::ValueOutOfRange{"a deleted node record holds no node"});
    }
    // Meanwhile another node may have taken the id or, for a source or scene, the name.
    if (node_kind(state, id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{id});
    }
    if (node.source) {
        TRY(check_name_free(state, namespaces::Inputs{}, node.source->name, std::nullopt));
    } else if (node.scene) {
        TRY(check_name_free(state, namespaces::Inputs{}, node.scene->name, std::nullopt));
    }
    CommandApplied applied;
    if (node.divider) {
        state.scene_dividers.insert_or_assign(id, share(std::move(*node.divider)));
        put_in_scene_order(state, id, node.scene_order_index);
    } else if (node.source) {
        state.sources.insert_or_assign(id, share(std::move(*node.source)));
    } else {
        state.scenes.insert_or_assign(id, share(std::move(*node.scene)));
        put_in_scene_order(state, id, node.scene_order_index);
    }
    for (auto& [location, item] : node.placements) {
        Scene* scene = TRY(scene_mut(state, location.scene));
        auto layout = scene->layouts.find(location.canvas);
        if (layout == scene->layouts.end()) {
            return std::unexpected(command_errors::NoLayout{});
        }
        auto& items = layout->second.items;
        const size_t at = std::min(location.index, items.size());
        const Uuid item_id = item.id;
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        applied.events.emplace_back(ItemAddedEvent{.scene = location.scene, .item = item_id});
    }
    for (const AliasEntry& entry : node.aliases) {
        state.aliases.insert_or_assign(alias_key(entry), entry);
    }
    for (const auto& [canvas, scene] : node.program) {
        state.program.insert_or_assign(canvas, scene);
        applied.events.emplace_back(ProgramChangedEvent{.canvas = canvas, .scene = scene});
    }
    if (node.preview) {
        state.preview = id;
        applied.events.emplace_back(PreviewChangedEvent{.scene = id});
    }
    for (const Uuid& canvas_id : node.pinned) {
        if (Canvas* canvas = edit_record(state.canvases, canvas_id)) {
            canvas->program = program_bindings::Pinned{.scene = id};
            applied.events.emplace_back(CanvasChangedEvent{.canvas = canvas_id});
        }
    }
    if (node.vcam && state.scenes.contains(id)) {
        state.vcam_scene = id;
    }
    for (DeletedPair& pair : node.pairs) {
        const bool from_exists =
            state.scenes.contains(pair.from) || state.scene_dividers.contains(pair.from);
        if (from_exists && state.scenes.contains(pair.to)) {
            state.transition_pairs.insert_or_assign({pair.from, pair.to}, std::move(pair.transition));
            applied.events.emplace_back(TransitionChangedEvent{.scene = pair.to});
        }
    }
    for (DeletedNode& owned : node.owned) {
        CommandApplied nested =
            TRY(apply_command(state, commands::RestoreDeleted{.node = std::move(owned)}, clock));
        std::ranges::move(nested.events, std::back_inserter(applied.events));
    }
    applied.events.emplace_back(NodeCreatedEvent{.id = id});
    applied.inverse.emplace_back(commands::DeleteNode{.id = id});
    return applied;
}

}  // namespace tandra::command_handlers
