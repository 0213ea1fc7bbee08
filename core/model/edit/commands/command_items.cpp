// Layers of a scene: adding, removing, reordering and restarting them, and the internal commands
// that undo those changes.

#include <algorithm>

#include "model/edit/commands/command_handlers.h"
#include "model/edit/commands/command_layout_mapping.h"
#include "model/commands/command_names.h"
#include "model/commands/command_rules.h"
#include "model/edit/commands/command_support.h"
#include "model/records/values/new_id.h"

namespace tandra::command_handlers {

size_t pinned_position(const std::vector<Item>& items, uint64_t requested, bool pinned) {
    const auto first_pinned = std::ranges::find_if(items, [](const Item& i) { return i.pin_top; });
    const size_t p = static_cast<size_t>(first_pinned - items.begin());
    if (pinned) {
        return requested < p ? p : static_cast<size_t>(std::min<uint64_t>(requested, items.size()));
    }
    return static_cast<size_t>(std::min<uint64_t>(requested, p));
}

namespace {

std::expected<void, CommandError> check_shown_source(const ModelState& state, const Uuid& id) {
    const Shared<Source>* source = state.sources.find(id);
    if (source == nullptr) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    if ((*source)->owner) {
        return std::unexpected(in_library_refusal(state, id));
    }
    return {};
}

std::expected<ItemLocation, CommandError> locate(const ModelState& state, const Uuid& item) {
    auto found = scene_item_lookup(state, item);
    if (!found) {
        return std::unexpected(command_errors::UnknownNode{item});
    }
    return found->location;
}

std::vector<Item>& items_at(Scene& scene, const ItemLocation& location) {
    return scene.layouts.at(location.canvas).items;
}

void stamp_item_restart(ModelState& state, const Uuid& item) {
    ItemStamps stamps;
    if (const ItemStamps* held = state.item_stamps.find(item)) {
        stamps = *held;
    }
    stamps.restart = next_stamp();
    state.item_stamps.insert_or_assign(item, stamps);
}

// A visible layer plays its show transition again from `now`; a hidden one is left as it is.
void restart_reveal(Item& item, int64_t now) {
    if (!item.visible) {
        return;
    }
    if (item.transitions.show) {
        item.reveal = Reveal{.showing = true, .started_ms = now, .transition = *item.transitions.show};
    } else {
        item.reveal.reset();
    }
}

// The frame positions in `frame` are measured in, as width over height.
double frame_aspect(const FrameSize& frame, const Canvas& canvas) {
    if (const auto* custom = std::get_if<frame_sizes::Custom>(&frame); custom && custom->h > 0) {
        return custom->w / custom->h;
    }
    return static_cast<double>(canvas.resolution.width) /
           static_cast<double>(canvas.resolution.height);
}

// A scene shown on `canvas` for the first time gets its layout there as a copy of its main
// layout; the frame is the one that copy will get.
FrameSize plan_layout_copy(const Scene& scene, const Canvas& main, const Canvas& canvas,
                           std::vector<Command>& planned) {
    planned.emplace_back(commands::CreateLayout{
        .scene = scene.id, .canvas = canvas.id, .from = layout_froms::CopyFrom{main.id}});
    return layout_frame_mapping(scene.layouts.at(main.id).frame, main, canvas).frame;
}

// Centred in the frame of aspect `a`, and for `fit` boxed to the whole frame.
void place_in_frame(Item& copy, ScenePlacement place, double a) {
    Free* free = std::get_if<Free>(&copy.placement);
    if (free == nullptr || place == ScenePlacement::as_given) {
        return;
    }
    Transform& t = free->transform;
    t.pos = {a * 0.5, 0.5};
    if (place == ScenePlacement::fit) {
        if (!t.bounds) {
            t.bounds = Bounds{.kind = BoundsKind::fit,
                              .size = {},
                              .align = {0.5, 0.5},
                              .crop_to_bounds = false,
                              .stretch = {1, 1}};
        }
        t.bounds->size = {a, 1};
    }
}

}  // namespace

std::expected<std::vector<Command>, CommandError> plan_add_to_scenes(
    const ModelState& state, const Uuid& canvas_id, const std::vector<Uuid>& scenes,
    const Item& item, ScenePlacement place) {
    if (std::holds_alternative<item_contents::Divider>(item.content)) {
        return std::unexpected(
            command_errors::ValueOutOfRange{"a divider belongs to one scene; add it there"});
    }
    if (scenes.empty()) {
        return std::unexpected(command_errors::ValueOutOfRange{"choose at least one scene"});
    }
    const Shared<Canvas>* canvas = state.canvases.find(canvas_id);
    if (canvas == nullptr) {
        return std::unexpected(command_errors::UnknownNode{canvas_id});
    }
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return std::unexpected(command_errors::NoLayout{});
    }
    const auto* nested = std::get_if<item_contents::Scene>(&item.content);
    std::vector<Command> planned;
    std::vector<Uuid> seen;
    bool skipped = false;
    bool first_copy = true;
    for (const Uuid& target : scenes) {
        if (std::ranges::find(seen, target) != seen.end()) {
            continue;
        }
        seen.push_back(target);
        const Shared<Scene>* scene = state.scenes.find(target);
        if (scene == nullptr) {
            return std::unexpected(command_errors::UnknownNode{target});
        }
        if (nested != nullptr && scene_reaches(state, nested->scene, target)) {
            skipped = true;
            continue;
        }
        FrameSize frame;
        if (const auto layout = (*scene)->layouts.find(canvas_id);
            layout != (*scene)->layouts.end()) {
            frame = layout->second.frame;
        } else if (!(*scene)->layouts.contains(main->id)) {
            return std::unexpected(command_errors::NoLayout{});
        } else {
            frame = plan_layout_copy(**scene, *main, **canvas, planned);
        }
        Item copy = item;
        if (!first_copy) {
            copy.id = new_id();
        }
        first_copy = false;
        copy.linked_item.reset();
        place_in_frame(copy, place, frame_aspect(frame, **canvas));
        planned.emplace_back(commands::AddItem{
            .scene = target, .canvas = canvas_id, .item = std::move(copy), .index = {}});
    }
    if (planned.empty()) {
        if (skipped) {
            return std::unexpected(command_errors::Cycle{});
        }
        return std::unexpected(command_errors::ValueOutOfRange{"choose at least one scene"});
    }
    return planned;
}

CommandOutcome apply(ModelState& state, commands::AddToScenes&& command, const Clock& clock) {
    std::vector<Command> planned = TRY(plan_add_to_scenes(state, command.canvas, command.scenes,
                                                          command.item, command.place));
    CommandApplied applied;
    applied.inverse = TRY(apply_nested_commands(state, std::move(planned), applied.events, clock));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::AddItem&& command, const Clock&) {
    Item& item = command.item;
    if (node_kind(state, item.id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{item.id});
    }
    if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
        TRY(check_shown_source(state, source->source));
    } else if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
        if (!state.scenes.contains(nested->scene)) {
            return std::unexpected(command_errors::UnknownNode{nested->scene});
        }
        if (scene_reaches(state, nested->scene, command.scene)) {
            return std::unexpected(command_errors::Cycle{});
        }
    }
    if (std::holds_alternative<FullCanvas>(item.placement)) {
        item.pin_top = true;
    }
    Scene* scene = TRY(scene_mut(state, command.scene));
    const int64_t old_counter = scene->next_item_id;
    item.scene_item_id = scene->next_item_id++;
    const auto layout = scene->layouts.find(command.canvas);
    if (layout == scene->layouts.end()) {
        return std::unexpected(command_errors::NoLayout{});
    }
    auto& items = layout->second.items;
    const size_t at = pinned_position(items, command.index.value_or(items.size()), item.pin_top);
    const Uuid id = item.id;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));

    CommandApplied applied;
    applied.events.emplace_back(ItemAddedEvent{.scene = command.scene, .item = id});
    applied.inverse.emplace_back(commands::RemoveItem{.item = id});
    applied.inverse.emplace_back(
        commands::SetNextItemId{.scene = command.scene, .value = old_counter});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::RemoveItem&& command, const Clock&) {
    const ItemLocation location = TRY(locate(state, command.item));
    Scene* scene = TRY(scene_mut(state, location.scene));
    auto& items = items_at(*scene, location);
    Item removed = std::move(items[location.index]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(location.index));

    CommandApplied applied;
    applied.events.emplace_back(ItemRemovedEvent{.scene = location.scene, .item = command.item});
    applied.inverse.emplace_back(commands::RestoreItem{
        .item = std::move(removed), .location = location, .next_item_id = std::nullopt});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::ReorderItem&& command, const Clock&) {
    const ItemLocation location = TRY(locate(state, command.item));
    Scene* scene = TRY(scene_mut(state, location.scene));
    auto& items = items_at(*scene, location);
    Item moved = std::move(items[location.index]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(location.index));
    const size_t at = pinned_position(items, command.to_index, moved.pin_top);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(moved));

    CommandApplied applied;
    applied.events.emplace_back(ItemReorderedEvent{.scene = location.scene, .item = command.item});
    applied.inverse.emplace_back(
        commands::ReorderItem{.item = command.item, .to_index = location.index});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::RestartItem&& command, const Clock& clock) {
    const ItemLocation location = TRY(locate(state, command.item));
    const int64_t now = unix_millis_now(clock);
    CommandApplied applied;
    Item* item = TRY(item_at(state, location));
    applied.inverse.emplace_back(commands::SetItemRaw{.item = *item});
    restart_reveal(*item, now);
    const std::optional<Uuid> linked = item->linked_item;
    applied.events.emplace_back(ItemChangedEvent{.item = command.item});
    stamp_item_restart(state, command.item);

    if (linked && *linked != command.item) {
        if (const auto linked_found = scene_item_lookup(state, *linked)) {
            Item* other = TRY(item_at(state, linked_found->location));
            applied.inverse.emplace_back(commands::SetItemRaw{.item = *other});
            restart_reveal(*other, now);
            applied.events.emplace_back(ItemChangedEvent{.item = *linked});
            stamp_item_restart(state, *linked);
        }
    }
    return applied;
}

CommandOutcome apply(ModelState& state, commands::RestoreItem&& command, const Clock&) {
    const Uuid id = command.item.id;
    if (node_kind(state, id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{id});
    }
    Scene* scene = TRY(scene_mut(state, command.location.scene));
    if (command.next_item_id) {
        scene->next_item_id = *command.next_item_id;
    }
    const auto layout = scene->layouts.find(command.location.canvas);
    if (layout == scene->layouts.end()) {
        return std::unexpected(command_errors::NoLayout{});
    }
    auto& items = layout->second.items;
    const size_t at = std::min(command.location.index, items.size());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(command.item));

    CommandApplied applied;
    applied.events.emplace_back(ItemAddedEvent{.scene = command.location.scene, .item = id});
    applied.inverse.emplace_back(commands::RemoveItem{.item = id});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetItemRaw&& command, const Clock&) {
    const Uuid id = command.item.id;
    const ItemLocation location = TRY(locate(state, id));
    Item* item = TRY(item_at(state, location));
    TRY(check_restored_framings(state, *item, command.item));
    Item old = std::exchange(*item, std::move(command.item));

    CommandApplied applied;
    applied.events.emplace_back(ItemChangedEvent{.item = id});
    applied.events.emplace_back(ItemTransformChangedEvent{.item = id});
    applied.inverse.emplace_back(commands::SetItemRaw{.item = std::move(old)});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetNextItemId&& command, const Clock&) {
    Scene* scene = TRY(scene_mut(state, command.scene));
    const int64_t old = std::exchange(scene->next_item_id, command.value);
    CommandApplied applied;
    applied.inverse.emplace_back(commands::SetNextItemId{.scene = command.scene, .value = old});
    return applied;
}

}  // namespace tandra::command_handlers
