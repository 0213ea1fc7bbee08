// Moving, sizing and cropping one layer, and locking it over its whole frame. A locked layer
// refuses every command that would move, size or crop it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_rules.h"
#include "model/records/layers/item_motion.h"

namespace tandra {

namespace {

bool finite(std::pair<double, double> p) {
    return std::isfinite(p.first) && std::isfinite(p.second);
}

CommandError out_of_range(std::string text) {
    return command_errors::ValueOutOfRange{std::move(text)};
}

}  // namespace

std::expected<void, CommandError> check_transform(const Transform& t) {
    if (!finite(t.pos) || !finite(t.anchor) || !finite(t.scale) || !std::isfinite(t.rotation) ||
        !std::isfinite(t.skew)) {
        return std::unexpected(out_of_range("non-finite transform"));
    }
    if (t.bounds) {
        const Bounds& b = *t.bounds;
        if (!finite(b.size) || !finite(b.align) || !finite(b.stretch) ||
            b.stretch.first < 0.000001 || b.stretch.second < 0.000001) {
            return std::unexpected(out_of_range("bounds: stretch must be positive"));
        }
    }
    const Turn3d& d = t.three_d;
    if (!std::isfinite(d.yaw) || !std::isfinite(d.pitch) || !std::isfinite(d.roll) ||
        !std::isfinite(d.fov) || !std::isfinite(d.depth)) {
        return std::unexpected(out_of_range("non-finite 3D placement"));
    }
    if (d.fov < 1 || d.fov > 170) {
        return std::unexpected(out_of_range("perspective: a field of view from 1° to 170°"));
    }
    if (std::abs(d.depth) > 100) {
        return std::unexpected(out_of_range("depth: within ±100"));
    }
    if (std::abs(t.skew) > 89) {
        return std::unexpected(out_of_range("skew: within ±89°"));
    }
    if (std::abs(t.scale.first) < 0.000001 || std::abs(t.scale.second) < 0.000001) {
        return std::unexpected(out_of_range("scale can't be zero"));
    }
    return {};
}

ShownPosition shown_position_at(const Item& item, int64_t t) {
    if (!item.motion) {
        return {ItemGeometry{item.placement, item.crop}, item.opacity};
    }
    return {transition_state_at(*item.motion, item.placement, item.crop, t),
            item_opacity_at(*item.motion, item.opacity, t)};
}

std::optional<Motion> motion_towards(const Item& item, ShownPosition from, int64_t t,
                                     uint32_t duration_ms, Easing easing) {
    if (duration_ms == 0) {
        return std::nullopt;
    }
    return Motion{
        .from_placement = std::move(from.geometry.placement),
        .from_crop = from.geometry.crop,
        .from_opacity = from.opacity != item.opacity ? std::optional(from.opacity) : std::nullopt,
        .started_ms = t,
        .duration_ms = std::min(duration_ms, max_motion_ms),
        .easing = easing,
    };
}

int64_t start_time_ms(std::optional<int64_t> started_ms, const Clock& clock) {
    if (!started_ms) {
        return unix_millis_now(clock);
    }
    return *started_ms;
}

std::expected<double, CommandError> layout_aspect(const ModelState& state,
                                                  const ItemLocation& location) {
    const Shared<Scene>* scene = state.scenes.find(location.scene);
    if (scene == nullptr) {
        return std::unexpected(command_errors::UnknownNode{location.scene});
    }
    const auto layout = (*scene)->layouts.find(location.canvas);
    if (layout == (*scene)->layouts.end()) {
        return std::unexpected(command_errors::NoLayout{});
    }
    if (const auto* custom = std::get_if<frame_sizes::Custom>(&layout->second.frame)) {
        return custom->w / custom->h;
    }
    const Shared<Canvas>* canvas = state.canvases.find(location.canvas);
    if (canvas == nullptr) {
        return std::unexpected(command_errors::UnknownNode{location.canvas});
    }
    return static_cast<double>((*canvas)->resolution.width) /
           static_cast<double>((*canvas)->resolution.height);
}

namespace command_handlers {

namespace {

// The layer a placement command works on, found and opened for writing.
struct PlacedItem {
    ItemLocation location;
    Item* item = nullptr;
};

// Dividers only organise the list: they have no position to change.
std::expected<PlacedItem, CommandError> open_placed_item(ModelState& state, const Uuid& id) {
    const auto found = scene_item_lookup(state, id);
    if (!found) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    if (std::holds_alternative<item_contents::Divider>(found->item.content)) {
        return std::unexpected(command_errors::DividerHasNoLayout{});
    }
    Item* item = TRY(item_at(state, found->location));
    return PlacedItem{found->location, item};
}

bool locked_to_canvas(const Item& item) {
    return std::holds_alternative<FullCanvas>(item.placement);
}

CommandApplied changed(const Uuid& id, Item before) {
    CommandApplied applied;
    applied.events.emplace_back(ItemTransformChangedEvent{.item = id});
    applied.inverse.emplace_back(commands::SetItemRaw{.item = std::move(before)});
    return applied;
}

// Saturated: a start near the end of time never wraps round.
bool running_at(const Motion& motion, int64_t t) {
    const int64_t d = motion.duration_ms;
    const int64_t end =
        motion.started_ms > INT64_MAX - d ? INT64_MAX : motion.started_ms + d;
    return t < end;
}

void move_by(Transform& transform, double dx, double dy) {
    transform.pos.first += dx;
    transform.pos.second += dy;
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::SetTransform&& command, const Clock&) {
    TRY(check_transform(command.transform));
    const PlacedItem placed = TRY(open_placed_item(state, command.item));
    if (locked_to_canvas(*placed.item)) {
        return std::unexpected(command_errors::PlacementLocked{});
    }
    Item before = *placed.item;
    placed.item->placement = Free{std::move(command.transform)};
    placed.item->motion.reset();
    return changed(command.item, std::move(before));
}

CommandOutcome apply(ModelState& state, commands::SetCrop&& command, const Clock&) {
    const PlacedItem placed = TRY(open_placed_item(state, command.item));
    if (locked_to_canvas(*placed.item)) {
        return std::unexpected(command_errors::PlacementLocked{});
    }
    Item before = *placed.item;
    placed.item->crop = command.crop;
    placed.item->motion.reset();
    return changed(command.item, std::move(before));
}

CommandOutcome apply(ModelState& state, commands::NudgeItem&& command, const Clock& clock) {
    if (!std::isfinite(command.dx) || !std::isfinite(command.dy)) {
        return std::unexpected(out_of_range("a nudge moves by a finite amount"));
    }
    if (command.duration_ms > 2000) {
        return std::unexpected(out_of_range("a nudge takes at most 2000 ms"));
    }
    const PlacedItem placed = TRY(open_placed_item(state, command.item));
    Item& item = *placed.item;
    Item before = item;
    const int64_t t = start_time_ms(command.started_ms, clock);
    ShownPosition shown = shown_position_at(item, t);
    Free* free = std::get_if<Free>(&item.placement);
    if (free == nullptr) {
        return std::unexpected(command_errors::PlacementLocked{});
    }
    move_by(free->transform, command.dx, command.dy);
    TRY(check_transform(free->transform));

    if (command.duration_ms == 0) {
        Free* from = item.motion ? std::get_if<Free>(&item.motion->from_placement) : nullptr;
        if (from != nullptr && running_at(*item.motion, t)) {
            // The running move goes on from a start shifted along with its end.
            move_by(from->transform, command.dx, command.dy);
        } else {
            item.motion.reset();
        }
    } else {
        item.motion =
            motion_towards(item, std::move(shown), t, command.duration_ms, command.easing);
    }
    return changed(command.item, std::move(before));
}

CommandOutcome apply(ModelState& state, commands::LockFullCanvas&& command, const Clock&) {
    const PlacedItem placed = TRY(open_placed_item(state, command.item));
    Item before = *placed.item;
    Item locked = before;
    locked.placement = FullCanvas{};
    locked.crop = CropPx{};
    locked.pin_top = true;

    // Into the pinned run: taken out of the list and put back by the pinned-run rule.
    Scene* scene = TRY(scene_mut(state, placed.location.scene));
    auto& items = scene->layouts.at(placed.location.canvas).items;
    const size_t i = placed.location.index;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    const size_t at = pinned_position(items, i, true);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(locked));

    CommandApplied applied = changed(command.item, std::move(before));
    applied.inverse.emplace_back(commands::ReorderItem{.item = command.item, .to_index = i});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::UnlockPlacement&& command, const Clock&) {
    const PlacedItem placed = TRY(open_placed_item(state, command.item));
    const double a = TRY(layout_aspect(state, placed.location));
    if (!locked_to_canvas(*placed.item)) {
        return CommandApplied{};
    }
    Transform covering{
        .pos = {0, 0},
        .anchor = {0, 0},
        .scale = {1, 1},
        .rotation = 0,
        .skew = 0,
        .bounds = Bounds{.kind = BoundsKind::stretch,
                         .size = {a, 1},
                         .align = {0.5, 0.5},
                         .crop_to_bounds = false,
                         .stretch = {1, 1}},
        .three_d = Turn3d{},
    };
    // A custom frame without height has no aspect; its box could not be saved.
    TRY(check_transform(covering));
    Item before = *placed.item;
    placed.item->placement = Free{std::move(covering)};
    return changed(command.item, std::move(before));
}

// A layer locked over its frame is refused like every other command that would move it.
CommandOutcome apply(ModelState& state, commands::MoveToPlacement&& command, const Clock& clock) {
    if (const auto* free = std::get_if<Free>(&command.placement)) {
        TRY(check_transform(free->transform));
    }
    if (command.opacity) {
        TRY(check_opacity(*command.opacity));
    }
    const PlacedItem placed = TRY(open_placed_item(state, command.item));
    Item& item = *placed.item;
    if (locked_to_canvas(item)) {
        return std::unexpected(command_errors::PlacementLocked{});
    }
    Item before = item;
    const int64_t now = unix_millis_now(clock);
    ShownPosition shown = shown_position_at(item, now);
    item.placement = std::move(command.placement);
    item.crop = command.crop;
    if (command.opacity) {
        item.opacity = *command.opacity;
    }
    item.motion = motion_towards(item, std::move(shown), now, command.duration_ms, command.easing);
    return changed(command.item, std::move(before));
}

}  // namespace command_handlers

}  // namespace tandra
