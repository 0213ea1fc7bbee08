// Layout commands: a scene's layout on a canvas made empty or copied (each copy linked with its
// source layer both ways), taken away with what belongs to its layers, re-framed, a link broken,
// and the raw layout that undoes them.

#include <cmath>
#include <set>

#include "model/edit/commands/command_handlers.h"
#include "model/edit/commands/command_layout_mapping.h"
#include "model/commands/command_rules.h"
#include "model/records/values/new_id.h"

namespace tandra::command_handlers {

namespace {

std::expected<const Canvas*, CommandError> find_canvas(const ModelState& state, const Uuid& id) {
    const Shared<Canvas>* held = state.canvases.find(id);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    return held->get();
}

std::expected<const Scene*, CommandError> find_scene(const ModelState& state, const Uuid& id) {
    const Shared<Scene>* held = state.scenes.find(id);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    return held->get();
}

bool is_main(const Canvas& canvas) {
    return std::holds_alternative<canvas_roles::Main>(canvas.role);
}

// The copied layers, each linked with its source; the sources' links move to their copies.
std::expected<SceneLayout, CommandError> copy_layout(ModelState& state, const Uuid& scene_id,
                                                     const Canvas& target,
                                                     const Uuid& from_canvas,
                                                     CommandApplied& applied) {
    const Canvas& from = *TRY(find_canvas(state, from_canvas));
    const Scene& scene = *TRY(find_scene(state, scene_id));
    const auto source_layout = scene.layouts.find(from_canvas);
    if (source_layout == scene.layouts.end()) {
        return std::unexpected(command_errors::NoLayout{});
    }
    // Copies: the state changes under them as the links are set.
    const std::vector<Item> sources = source_layout->second.items;
    const int64_t first_number = scene.next_item_id;
    const LayoutFrameMapping mapping =
        layout_frame_mapping(source_layout->second.frame, from, target);

    SceneLayout layout{.canvas = target.id, .frame = mapping.frame, .items = {}};
    int64_t n = first_number;
    for (const Item& source : sources) {
        const Uuid fresh = new_id();
        Item copy = map_item_to_layout(mapping, state, source, target.id, fresh, n);
        const auto found = scene_item_lookup(state, source.id);
        if (!found) {
            return std::unexpected(command_errors::UnknownNode{source.id});
        }
        Item* original = TRY(item_at(state, found->location));
        applied.inverse.emplace_back(commands::SetItemRaw{.item = *original});
        original->linked_item = fresh;
        applied.events.emplace_back(ItemAddedEvent{.scene = scene_id, .item = fresh});
        layout.items.push_back(std::move(copy));
        ++n;
    }
    applied.inverse.emplace_back(commands::SetNextItemId{.scene = scene_id, .value = first_number});
    TRY(scene_mut(state, scene_id))->next_item_id = n;
    return layout;
}

// What create_layout promised of the layers a raw layout brings back: their ids are free (or
// are the layers of the layout it replaces) and no nested scene shows this scene again.
std::expected<void, CommandError> check_raw_layout(const ModelState& state, const Uuid& scene_id,
                                                   const Scene& scene, const Uuid& canvas,
                                                   const SceneLayout& layout) {
    std::set<Uuid> replaced;
    if (const auto held = scene.layouts.find(canvas); held != scene.layouts.end()) {
        for (const Item& item : held->second.items) {
            replaced.insert(item.id);
        }
    }
    std::set<Uuid> seen;
    for (const Item& item : layout.items) {
        const bool held_elsewhere =
            node_kind(state, item.id) != NodeKind::none && !replaced.contains(item.id);
        if (held_elsewhere || !seen.insert(item.id).second) {
            return std::unexpected(command_errors::DuplicateId{item.id});
        }
        const auto* nested = std::get_if<item_contents::Scene>(&item.content);
        if (nested != nullptr && scene_reaches(state, nested->scene, scene_id)) {
            return std::unexpected(command_errors::Cycle{});
        }
    }
    return {};
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::CreateLayout&& command, const Clock&) {
    const Canvas target = *TRY(find_canvas(state, command.canvas));
    if (scene_has_layout(state, command.scene, command.canvas)) {
        return std::unexpected(command_errors::LayoutExists{});
    }
    TRY(find_scene(state, command.scene));

    CommandApplied applied;
    SceneLayout layout{.canvas = command.canvas, .frame = frame_sizes::Canvas{}, .items = {}};
    if (const auto* copy = std::get_if<layout_froms::CopyFrom>(&command.from)) {
        layout = TRY(copy_layout(state, command.scene, target, copy->canvas, applied));
    }
    Scene* scene = TRY(scene_mut(state, command.scene));
    scene->layouts.insert_or_assign(command.canvas, std::move(layout));

    applied.events.emplace_back(CanvasChangedEvent{command.canvas});
    applied.inverse.emplace_back(commands::SetLayoutRaw{
        .scene = command.scene, .canvas = command.canvas, .layout = std::nullopt});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::RemoveLayout&& command, const Clock&) {
    if (is_main(*TRY(find_canvas(state, command.canvas)))) {
        return std::unexpected(command_errors::MainCanvasFixed{});
    }
    const Scene& held = *TRY(find_scene(state, command.scene));
    const auto found = held.layouts.find(command.canvas);
    if (found == held.layouts.end()) {
        return std::unexpected(command_errors::NoLayout{});
    }
    const SceneLayout removed = found->second;
    const std::map<Uuid, MoveItem> move_items = held.move_items;

    CommandApplied applied;
    applied.inverse.emplace_back(
        commands::SetLayoutRaw{.scene = command.scene, .canvas = command.canvas, .layout = removed});
    std::set<Uuid> ids;
    for (const Item& item : removed.items) {
        ids.insert(item.id);
    }
    for (const auto& [item, settings] : move_items) {
        if (ids.contains(item)) {
            applied.inverse.emplace_back(commands::SetMoveItem{.item = item, .settings = settings});
        }
    }
    for (const Uuid& item : ids) {
        if (const auto* names = state.replaced.find(item)) {
            applied.inverse.emplace_back(commands::SetReplacedNames{.item = item, .names = *names});
            state.replaced.remove(item);
        }
    }

    // Links into the removed layout are broken, wherever they come from.
    std::vector<ItemLocation> linking;
    for (const auto& [scene_id, scene] : state.scenes) {
        for (const auto& [canvas_id, layout] : scene->layouts) {
            if (scene_id == command.scene && canvas_id == command.canvas) {
                continue;
            }
            for (size_t i = 0; i < layout.items.size(); ++i) {
                const auto& link = layout.items[i].linked_item;
                if (link && ids.contains(*link)) {
                    linking.push_back({.scene = scene_id, .canvas = canvas_id, .index = i});
                }
            }
        }
    }
    for (const ItemLocation& location : linking) {
        Item* item = TRY(item_at(state, location));
        applied.inverse.emplace_back(commands::SetItemRaw{.item = *item});
        item->linked_item.reset();
        applied.events.emplace_back(ItemChangedEvent{item->id});
    }

    Scene* scene = TRY(scene_mut(state, command.scene));
    std::erase_if(scene->move_items, [&](const auto& entry) { return ids.contains(entry.first); });
    scene->layouts.erase(command.canvas);
    for (const Item& item : removed.items) {
        applied.events.emplace_back(ItemRemovedEvent{.scene = command.scene, .item = item.id});
    }
    applied.events.emplace_back(CanvasChangedEvent{command.canvas});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::UnlinkItem&& command, const Clock&) {
    const auto found = scene_item_lookup(state, command.item);
    if (!found) {
        return std::unexpected(command_errors::UnknownNode{command.item});
    }
    CommandApplied applied;
    Item* item = TRY(item_at(state, found->location));
    applied.inverse.emplace_back(commands::SetItemRaw{.item = *item});
    const std::optional<Uuid> partner = std::exchange(item->linked_item, std::nullopt);
    applied.events.emplace_back(ItemChangedEvent{command.item});

    // The partner lets go only when it links back; a partner linked elsewhere keeps its link.
    if (partner) {
        const auto other = scene_item_lookup(state, *partner);
        if (other && other->item.linked_item == command.item) {
            Item* back = TRY(item_at(state, other->location));
            applied.inverse.emplace_back(commands::SetItemRaw{.item = *back});
            back->linked_item.reset();
            applied.events.emplace_back(ItemChangedEvent{*partner});
        }
    }
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetLayoutFrame&& command, const Clock&) {
    if (const auto* custom = std::get_if<frame_sizes::Custom>(&command.frame)) {
        const auto positive = [](double side) { return std::isfinite(side) && side > 0; };
        if (!positive(custom->w) || !positive(custom->h)) {
            return std::unexpected(command_errors::ValueOutOfRange{"frame size must be positive"});
        }
    }
    Scene* scene = TRY(scene_mut(state, command.scene));
    const auto layout = scene->layouts.find(command.canvas);
    if (layout == scene->layouts.end()) {
        return std::unexpected(command_errors::NoLayout{});
    }
    FrameSize previous = std::exchange(layout->second.frame, command.frame);
    CommandApplied applied;
    applied.events.emplace_back(CanvasChangedEvent{command.canvas});
    applied.inverse.emplace_back(commands::SetLayoutFrame{
        .scene = command.scene, .canvas = command.canvas, .frame = previous});
    return applied;
}

// A main-canvas layout is taken away only by undoing the create_layout that made it, so the
// raw form removes it like any other.
CommandOutcome apply(ModelState& state, commands::SetLayoutRaw&& command, const Clock&) {
    TRY(find_canvas(state, command.canvas));
    const Scene& held = *TRY(find_scene(state, command.scene));
    if (command.layout) {
        TRY(check_raw_layout(state, command.scene, held, command.canvas, *command.layout));
    }
    Scene* scene = TRY(scene_mut(state, command.scene));
    std::optional<SceneLayout> previous;
    if (auto node = scene->layouts.extract(command.canvas)) {
        previous = std::move(node.mapped());
    }
    if (command.layout) {
        scene->layouts.insert_or_assign(command.canvas, std::move(*command.layout));
    }
    CommandApplied applied;
    applied.events.emplace_back(CanvasChangedEvent{command.canvas});
    applied.inverse.emplace_back(commands::SetLayoutRaw{
        .scene = command.scene, .canvas = command.canvas, .layout = std::move(previous)});
    return applied;
}

}  // namespace tandra::command_handlers
