// One property of one layer at a time: look, visibility, lock, blend, opacity, label, aspect,
// freezing on air, clip and show or hide transition. Each keeps the whole previous record for
// undo; visibility, freezing and transitions carry over to the layer's linked copy.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_rules.h"
#include "model/effects/layer_transition_check.h"
#include "model/effects/pack_transition_choice.h"
#include "model/state/reveal_timing.h"

namespace tandra {

namespace {

// Finite and within a..b, ends included.
bool within(double value, double a, double b) {
    return std::isfinite(value) && a <= value && value <= b;
}

std::unexpected<CommandError> out_of_range(std::string text) {
    return std::unexpected(CommandError(command_errors::ValueOutOfRange{std::move(text)}));
}

bool finite_color(const Rgba& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

}  // namespace

std::expected<void, CommandError> check_item_look(const Look& look) {
    constexpr const char* corner = "corner radius is 0–4096 px";
    if (!within(look.radius, 0, 4096)) {
        return out_of_range(corner);
    }
    if (look.radii && !std::ranges::all_of(*look.radii, [](double r) {
            return within(r, 0, 4096);
        })) {
        return out_of_range(corner);
    }
    if (!look.border) {
        return {};
    }
    const Border& b = *look.border;
    if (!within(b.width, 0, 200) || !within(b.glow, 0, 400)) {
        return out_of_range("border 0–200 px, glow 0–400 px");
    }
    if (b.colors.empty() || b.colors.size() > 8) {
        return out_of_range("a border has 1 to 8 colors");
    }
    // A colour that is not finite could be saved but never read back.
    if (!std::ranges::all_of(b.colors, finite_color)) {
        return out_of_range("a border's colors need finite channels");
    }
    if (!std::isfinite(b.angle) || b.period_ms < 100 || b.period_ms > 60000) {
        return out_of_range("a pulse or turn takes 0.1–60 s");
    }
    if (!within(b.ambient, 0, 1)) {
        return out_of_range("a border borrows 0–100% of an ambient color");
    }
    if (!within(b.core, 0, 1)) {
        return out_of_range("a neon tube's core brightness is 0–100%");
    }
    if (!within(b.thickness, 1.5, 12)) {
        return out_of_range("a neon tube is 1.5–12 px thick");
    }
    if (!b.audio) {
        return {};
    }
    const BorderAudio& a = *b.audio;
    if (!within(a.amount, 0, 400) || !within(a.max, 0, 400)) {
        return out_of_range("a sound's glow adds 0–400 px, at most 400 px");
    }
    if (!within(a.floor, 0, 1)) {
        return out_of_range("the glow kept in silence is 0–100%");
    }
    if (a.attack_ms < 1 || a.attack_ms > 5000 || a.release_ms < 1 || a.release_ms > 10000) {
        return out_of_range("attack is 1–5000 ms, release 1–10000 ms");
    }
    if (!within(a.threshold_db, -96, -12)) {
        return out_of_range("silence is below -96 to -12 dBFS");
    }
    return {};
}

std::expected<void, CommandError> check_opacity(double opacity) {
    if (!within(opacity, 0, 1)) {
        return out_of_range("opacity is 0–100%");
    }
    return {};
}

namespace command_handlers {

namespace {

enum class Dividers : bool { allowed, refused };

// The common course: find the layer, refuse a divider where it has no picture, keep the whole
// record for undo, change it and report `item_changed`. Answers the changed layer, for the
// commands that carry the change on to the linked copy.
template <typename Change>
std::expected<Item*, CommandError> change_item(ModelState& state, const Uuid& id,
                                               Dividers dividers, CommandApplied& applied,
                                               Change&& change) {
    const auto found = scene_item_lookup(state, id);
    if (!found) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    Item* item = TRY(item_at(state, found->location));
    if (dividers == Dividers::refused &&
        std::holds_alternative<item_contents::Divider>(item->content)) {
        return std::unexpected(command_errors::DividerHasNoLayout{});
    }
    applied.inverse.emplace_back(commands::SetItemRaw{.item = *item});
    change(*item);
    applied.events.emplace_back(ItemChangedEvent{.item = id});
    return item;
}

// The other layer this one is linked to, when it is still there; never the layer itself.
std::optional<ItemLocation> linked_location(const ModelState& state, const Item& item) {
    if (!item.linked_item || *item.linked_item == item.id) {
        return std::nullopt;
    }
    const auto found = scene_item_lookup(state, *item.linked_item);
    return found ? std::optional(found->location) : std::nullopt;
}

// The linked copy gets the same change, without a divider check; `wanted` false skips it.
template <typename Wanted, typename Change>
std::expected<void, CommandError> change_linked(ModelState& state, const Item& item,
                                                CommandApplied& applied, Wanted&& wanted,
                                                Change&& change) {
    const auto location = linked_location(state, item);
    if (!location) {
        return {};
    }
    Item* linked = TRY(item_at(state, *location));
    if (!wanted(*linked)) {
        return {};
    }
    applied.inverse.emplace_back(commands::SetItemRaw{.item = *linked});
    change(*linked);
    applied.events.emplace_back(ItemChangedEvent{.item = linked->id});
    return {};
}

void stamp_item_shown(ModelState& state, const Uuid& item) {
    ItemStamps stamps;
    if (const ItemStamps* held = state.item_stamps.find(item)) {
        stamps = *held;
    }
    stamps.shown = next_stamp();
    state.item_stamps.insert_or_assign(item, stamps);
}

// A flip of the flag starts the layer's show or hide, taking over from one still running.
void apply_item_visibility(Item& item, bool visible, int64_t now) {
    if (item.visible == visible) {
        return;
    }
    item.visible = visible;
    item.reveal = reveal_for_flip(item.transitions, visible, item.reveal, now);
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::SetItemLook&& command, const Clock&) {
    if (command.look) {
        TRY(check_item_look(*command.look));
    }
    CommandApplied applied;
    TRY(change_item(state, command.item, Dividers::allowed, applied,
                    [&](Item& item) { item.look = std::move(command.look); }));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetItemVisible&& command, const Clock& clock) {
    const auto found = scene_item_lookup(state, command.item);
    if (!found) {
        return std::unexpected(command_errors::UnknownNode{command.item});
    }
    Item* item = TRY(item_at(state, found->location));
    const bool shown_now = command.visible && !item->visible;
    const int64_t now = unix_millis_now(clock);
    CommandApplied applied;
    applied.inverse.emplace_back(commands::SetItemRaw{.item = *item});
    apply_item_visibility(*item, command.visible, now);
    const auto event = [&](const Uuid& id) {
        return ItemVisibilityChangedEvent{
            .item = id, .visible = command.visible, .animate = command.animate};
    };
    applied.events.emplace_back(event(command.item));
    if (shown_now) {
        stamp_item_shown(state, command.item);
    }

    const Item first = *item;
    if (const auto location = linked_location(state, first)) {
        Item* linked = TRY(item_at(state, *location));
        if (linked->visible != command.visible) {
            applied.inverse.emplace_back(commands::SetItemRaw{.item = *linked});
            apply_item_visibility(*linked, command.visible, now);
            applied.events.emplace_back(event(linked->id));
            if (shown_now) {
                stamp_item_shown(state, linked->id);
            }
        }
    }
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetItemLocked&& command, const Clock&) {
    CommandApplied applied;
    TRY(change_item(state, command.item, Dividers::allowed, applied,
                    [&](Item& item) { item.locked = command.locked; }));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetItemBlend&& command, const Clock&) {
    CommandApplied applied;
    TRY(change_item(state, command.item, Dividers::allowed, applied,
                    [&](Item& item) { item.blend = command.blend; }));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetItemOpacity&& command, const Clock&) {
    TRY(check_opacity(command.opacity));
    CommandApplied applied;
    TRY(change_item(state, command.item, Dividers::refused, applied, [&](Item& item) {
        item.opacity = command.opacity;
        // A running move keeps moving the placement and crop, no longer the opacity.
        if (item.motion) {
            item.motion->from_opacity.reset();
        }
    }));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetItemLabel&& command, const Clock&) {
    std::optional<std::string> label;
    if (command.label) {
        if (std::string trimmed = trim_label(std::move(*command.label)); !trimmed.empty()) {
            label = std::move(trimmed);
        }
    }
    CommandApplied applied;
    TRY(change_item(state, command.item, Dividers::allowed, applied,
                    [&](Item& item) { item.label = std::move(label); }));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetItemKeepAspect&& command, const Clock&) {
    CommandApplied applied;
    TRY(change_item(state, command.item, Dividers::refused, applied,
                    [&](Item& item) { item.keep_aspect = command.keep_aspect; }));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetItemFreezeOnAir&& command, const Clock&) {
    CommandApplied applied;
    const auto freeze = [&](Item& item) { item.freeze_on_air = command.freeze_on_air; };
    const Item first = *TRY(change_item(state, command.item, Dividers::allowed, applied, freeze));
    TRY(change_linked(
        state, first, applied,
        [&](const Item& linked) { return linked.freeze_on_air != command.freeze_on_air; },
        freeze));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetItemClip&& command, const Clock&) {
    const double inset = command.clip.keep_inside;
    const Clip clip{.to_below = command.clip.to_below,
                    .keep_inside = std::isfinite(inset) ? std::clamp(inset, 0.0, 4096.0) : 0.0};
    CommandApplied applied;
    TRY(change_item(state, command.item, Dividers::allowed, applied,
                    [&](Item& item) { item.clip = clip; }));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetItemTransition&& command, const Clock&) {
    if (command.transition) {
        if (auto checked = validate_layer_transition(*command.transition, pack_transition_rules());
            !checked) {
            return out_of_range(std::move(checked.error().message));
        }
    }
    const auto store = [&](Item& item) {
        (command.show ? item.transitions.show : item.transitions.hide) = command.transition;
    };
    CommandApplied applied;
    const Item first = *TRY(change_item(state, command.item, Dividers::refused, applied, store));
    TRY(change_linked(state, first, applied, [](const Item&) { return true; }, store));
    return applied;
}

}  // namespace command_handlers

}  // namespace tandra
