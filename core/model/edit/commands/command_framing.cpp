// A layer's saved framings: saving, renaming, recapturing and deleting them, and moving the layer
// to one. Every change keeps the whole layer as it was, so one set_item_raw undoes it.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/unicode.h"
#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_rules.h"
#include "model/commands/commands_framing.h"
#include "model/commands/commands_item_transform.h"

namespace tandra {

std::expected<std::string, CommandError> check_framing_name(const std::vector<Framing>& framings,
                                                            std::string_view name,
                                                            std::optional<Uuid> skip) {
    std::string trimmed(trim_white_space(name));
    if (trimmed.empty()) {
        return std::unexpected(command_errors::InvalidName{"a framing needs a name"});
    }
    const std::string lowered = to_lower(trimmed);
    for (const Framing& framing : framings) {
        if (framing.id != skip && to_lower(framing.name) == lowered) {
            return std::unexpected(command_errors::NameTaken{std::move(trimmed)});
        }
    }
    return trimmed;
}

namespace {

bool holds_framing(const Item& item, const Uuid& id) {
    return std::ranges::any_of(item.framings, [&](const Framing& f) { return f.id == id; });
}

}  // namespace

std::expected<void, CommandError> check_restored_framings(const ModelState& state,
                                                          const Item& current,
                                                          const Item& restored) {
    for (const Framing& framing : restored.framings) {
        if (!holds_framing(current, framing.id) && node_kind(state, framing.id) != NodeKind::none) {
            return std::unexpected(command_errors::DuplicateId{framing.id});
        }
    }
    return {};
}

namespace command_handlers {

namespace {

// The layer found and opened for writing, with its state before the command for the undo.
struct KeptItem {
    Item* item = nullptr;
    Item before;
};

std::expected<KeptItem, CommandError> keep_item(ModelState& state, const Uuid& id) {
    const auto found = scene_item_lookup(state, id);
    if (!found) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    Item* item = TRY(item_at(state, found->location));
    return KeptItem{item, *item};
}

std::expected<Framing*, CommandError> find_framing(Item& item, const Uuid& id) {
    const auto it =
        std::ranges::find_if(item.framings, [&](const Framing& f) { return f.id == id; });
    if (it == item.framings.end()) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    return &*it;
}

bool is_divider(const Item& item) {
    return std::holds_alternative<item_contents::Divider>(item.content);
}

template <typename Event>
CommandApplied changed(const Uuid& id, Item before) {
    CommandApplied applied;
    applied.events.emplace_back(Event{.item = id});
    applied.inverse.emplace_back(commands::SetItemRaw{.item = std::move(before)});
    return applied;
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::SaveFraming&& command, const Clock&) {
    if (node_kind(state, command.id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{command.id});
    }
    KeptItem kept = TRY(keep_item(state, command.item));
    Item& item = *kept.item;
    if (is_divider(item)) {
        return std::unexpected(command_errors::DividerHasNoLayout{});
    }
    if (holds_framing(item, command.id)) {
        return std::unexpected(command_errors::DuplicateId{command.id});
    }
    std::string name = TRY(check_framing_name(item.framings, command.name, std::nullopt));
    // Capped like every move, so a saved framing never promises a longer glide than it gives.
    const uint32_t duration =
        std::min(command.duration_ms.value_or(default_framing_ms), max_motion_ms);
    item.framings.push_back(Framing{
        .id = command.id,
        .name = std::move(name),
        .placement = item.placement,
        .crop = item.crop,
        .opacity = item.opacity,
        .duration_ms = duration,
        .easing = command.easing.value_or(Easing{.curve = Curve::cubic, .mode = EaseMode::in_out}),
    });
    return changed<ItemChangedEvent>(command.item, std::move(kept.before));
}

CommandOutcome apply(ModelState& state, commands::UpdateFraming&& command, const Clock&) {
    KeptItem kept = TRY(keep_item(state, command.item));
    Item& item = *kept.item;
    Framing* framing = TRY(find_framing(item, command.framing));
    if (command.name) {
        framing->name = TRY(check_framing_name(item.framings, *command.name, framing->id));
    }
    if (command.duration_ms) {
        if (*command.duration_ms > max_motion_ms) {
            return std::unexpected(
                command_errors::ValueOutOfRange{"a move can take at most 60 seconds"});
        }
        framing->duration_ms = *command.duration_ms;
    }
    if (command.easing) {
        framing->easing = *command.easing;
    }
    if (command.recapture) {
        framing->placement = item.placement;
        framing->crop = item.crop;
        framing->opacity = item.opacity;
    }
    return changed<ItemChangedEvent>(command.item, std::move(kept.before));
}

CommandOutcome apply(ModelState& state, commands::DeleteFraming&& command, const Clock&) {
    KeptItem kept = TRY(keep_item(state, command.item));
    Item& item = *kept.item;
    const Framing* framing = TRY(find_framing(item, command.framing));
    item.framings.erase(item.framings.begin() + (framing - item.framings.data()));
    return changed<ItemChangedEvent>(command.item, std::move(kept.before));
}

// A framing that covers the whole frame may be applied to any layer; a layer locked over its
// frame takes no other.
CommandOutcome apply(ModelState& state, commands::MoveToFraming&& command, const Clock& clock) {
    KeptItem kept = TRY(keep_item(state, command.item));
    Item& item = *kept.item;
    const Framing framing = *TRY(find_framing(item, command.framing));
    if (std::holds_alternative<FullCanvas>(item.placement) &&
        !std::holds_alternative<FullCanvas>(framing.placement)) {
        return std::unexpected(command_errors::PlacementLocked{});
    }
    const int64_t t = start_time_ms(command.started_ms, clock);
    ShownPosition shown = shown_position_at(item, t);
    item.placement = framing.placement;
    item.crop = framing.crop;
    if (framing.opacity) {
        item.opacity = *framing.opacity;
    }
    item.motion = motion_towards(item, std::move(shown), t, framing.duration_ms, framing.easing);
    return changed<ItemTransformChangedEvent>(command.item, std::move(kept.before));
}

}  // namespace command_handlers

}  // namespace tandra
