// replace_item_source: a layer, and the layer linked to it, show another source. The names the
// old content went by are kept in `replaced`, so references by those names still find the layer.

#include <algorithm>

#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_names.h"
#include "model/commands/command_rules.h"
#include "model/edit/layers/layer_edit_plans.h"

namespace tandra::command_handlers {

namespace {

// The name the content went by before, as the collection knows it now.
std::optional<std::string> content_name(const ModelState& state, const ItemContent& content) {
    if (const auto* source = std::get_if<item_contents::Source>(&content)) {
        if (const Shared<Source>* held = state.sources.find(source->source)) {
            return std::string((*held)->name.text());
        }
    } else if (const auto* nested = std::get_if<item_contents::Scene>(&content)) {
        if (const Shared<Scene>* held = state.scenes.find(nested->scene)) {
            return std::string((*held)->name.text());
        }
    }
    return std::nullopt;
}

struct Swapped {
    Uuid item;
    std::optional<std::string> old_name;
};

// Points the layer at the source; its record as it was goes onto the inverse.
std::expected<Swapped, CommandError> swap_layer(ModelState& state, const ItemLocation& location,
                                                const commands::ReplaceItemSource& command,
                                                CommandApplied& applied) {
    Item* item = TRY(item_at(state, location));
    Swapped swapped{
        .item = item->id,
        .old_name = command.was_named ? command.was_named : content_name(state, item->content)};
    applied.inverse.emplace_back(commands::SetItemRaw{.item = *item});
    item->content = item_contents::Source{command.source};
    if (command.sizes) {
        rescale_item_crops(*item, *command.sizes);
    }
    applied.events.emplace_back(ItemChangedEvent{.item = swapped.item});
    return swapped;
}

void remember_replaced_name(ModelState& state, const Swapped& swapped, CommandApplied& applied) {
    std::vector<std::string> names;
    if (const auto* held = state.replaced.find(swapped.item)) {
        names = *held;
    }
    applied.inverse.emplace_back(commands::SetReplacedNames{.item = swapped.item, .names = names});
    if (swapped.old_name && std::ranges::find(names, *swapped.old_name) == names.end()) {
        names.push_back(*swapped.old_name);
        state.replaced.insert_or_assign(swapped.item, std::move(names));
    }
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::ReplaceItemSource&& command, const Clock&) {
    const Shared<Source>* source = state.sources.find(command.source);
    if (source == nullptr) {
        return std::unexpected(command_errors::UnknownNode{command.source});
    }
    if ((*source)->owner) {
        return std::unexpected(in_library_refusal(state, command.source));
    }
    const auto found = scene_item_lookup(state, command.item);
    if (!found) {
        return std::unexpected(command_errors::UnknownNode{command.item});
    }
    if (std::holds_alternative<item_contents::Divider>(found->item.content)) {
        return std::unexpected(command_errors::DividerHasNoLayout{});
    }

    CommandApplied applied;
    std::vector<Swapped> swapped;
    swapped.push_back(TRY(swap_layer(state, found->location, command, applied)));
    const std::optional<Uuid> linked = found->item.linked_item;
    if (linked && *linked != command.item) {
        const auto other = scene_item_lookup(state, *linked);
        if (other && !std::holds_alternative<item_contents::Divider>(other->item.content)) {
            swapped.push_back(TRY(swap_layer(state, other->location, command, applied)));
        }
    }
    for (const Swapped& s : swapped) {
        remember_replaced_name(state, s, applied);
    }
    return applied;
}

}  // namespace tandra::command_handlers
