// Scenes and the scene list: create_scene, duplicate_scene, create_split_row, move_scene and the
// scene dividers.

#include <iterator>
#include <map>

#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_names.h"
#include "model/commands/command_rules.h"
#include "model/edit/commands/command_support.h"
#include "model/records/values/new_id.h"

namespace tandra::command_handlers {

namespace {

// Before the entry at `index`; none or past the end: at the end.
void insert_in_scene_order(ModelState& state, const Uuid& id, std::optional<uint64_t> index) {
    const size_t at = index && *index <= state.scene_order.size() ? static_cast<size_t>(*index)
                                                                  : state.scene_order.size();
    state.scene_order = std::move(state.scene_order).insert(at, id);
}

std::optional<std::string> divider_name(std::optional<std::string> name) {
    if (!name) {
        return std::nullopt;
    }
    std::string trimmed = trim_label(std::move(*name));
    return trimmed.empty() ? std::nullopt : std::optional(std::move(trimmed));
}

// The checks and the claim of a new source or scene name; the retired aliases are kept for the
// inverse and their events appended.
std::expected<Name, CommandError> claim_new_input_name(ModelState& state, std::string_view text,
                                                       const Uuid& id,
                                                       std::vector<AliasEntry>& retired,
                                                       std::vector<ChangeEvent>& events,
                                                       bool no_main_canvas_refused) {
    auto parsed = parse_name(text);
    if (!parsed) {
        return std::unexpected(to_command_error(parsed.error()));
    }
    TRY(check_name_free(state, namespaces::Inputs{}, *parsed, std::nullopt));
    if (no_main_canvas_refused && !main_canvas(state)) {
        return std::unexpected(command_errors::NoLayout{});
    }
    retire_aliases_named(state, namespaces::Inputs{}, *parsed, id, retired, events);
    return *std::move(parsed);
}

void undo_creation(CommandApplied& applied, const Uuid& id, std::vector<AliasEntry> retired) {
    applied.inverse.emplace_back(commands::DeleteNode{.id = id});
    if (!retired.empty()) {
        applied.inverse.emplace_back(
            commands::ReplaceAliases{.remove = {}, .add = std::move(retired)});
    }
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::CreateScene&& command, const Clock&) {
    if (node_kind(state, command.id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{command.id});
    }
    CommandApplied applied;
    std::vector<AliasEntry> retired;
    Name name = TRY(claim_new_input_name(state, command.name, command.id, retired, applied.events,
                                         true));
    const Uuid canvas = main_canvas(state)->id;
    Scene scene;
    scene.id = command.id;
    scene.name = std::move(name);
    scene.layouts.emplace(canvas, SceneLayout{.canvas = canvas, .frame = FrameSize{}, .items = {}});
    state.scenes.insert_or_assign(command.id, share(std::move(scene)));
    insert_in_scene_order(state, command.id, command.index);
    applied.events.emplace_back(NodeCreatedEvent{.id = command.id});
    undo_creation(applied, command.id, std::move(retired));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::DuplicateScene&& command, const Clock& clock) {
    const Shared<Scene>* held = state.scenes.find(command.scene);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{command.scene});
    }
    const Shared<Scene> original = *held;
    std::optional<uint64_t> index = command.index;
    if (!index) {
        const auto at = scene_order_index(state, command.scene);
        index = at ? *at + 1 : state.scene_order.size();
    }
    const Uuid id = command.id;
    CommandApplied applied = TRY(apply_command(
        state, commands::CreateScene{.id = id, .name = std::move(command.name), .index = index},
        clock));

    std::map<Uuid, Uuid> fresh_ids;
    for (const auto& [_, layout] : original->layouts) {
        for (const Item& item : layout.items) {
            fresh_ids.emplace(item.id, new_id());
        }
    }
    Scene* copy = TRY(scene_mut(state, id));
    copy->layouts.clear();
    for (const auto& [canvas, layout] : original->layouts) {
        SceneLayout copied{.canvas = layout.canvas, .frame = layout.frame, .items = {}};
        for (const Item& item : layout.items) {
            Item at_rest = item;
            at_rest.id = fresh_ids.at(item.id);
            if (item.linked_item) {
                const auto linked = fresh_ids.find(*item.linked_item);
                at_rest.linked_item = linked != fresh_ids.end()
                                          ? std::optional(linked->second)
                                          : std::nullopt;
            }
            at_rest.motion.reset();
            at_rest.reveal.reset();
            copied.items.push_back(std::move(at_rest));
        }
        copy->layouts.emplace(canvas, std::move(copied));
    }
    copy->next_item_id = original->next_item_id;
    copy->no_audio = original->no_audio;
    copy->filters = original->filters;
    for (Filter& filter : copy->filters) {
        filter.id = new_id();
    }
    copy->transition_in = original->transition_in;
    copy->move_items.clear();
    for (const auto& [item, settings] : original->move_items) {
        const auto fresh = fresh_ids.find(item);
        if (fresh != fresh_ids.end()) {
            copy->move_items.emplace(fresh->second, settings);
        }
    }

    for (const auto& [_, layout] : copy->layouts) {
        for (const Item& item : layout.items) {
            applied.events.emplace_back(ItemAddedEvent{.scene = id, .item = item.id});
        }
    }
    if (!copy->filters.empty()) {
        applied.events.emplace_back(FilterChainChangedEvent{.source = id});
    }
    const bool has_transition_in = copy->transition_in.has_value();
    const auto pairs = pair_entries_of_scene(state, command.scene);
    for (const auto& [key, transition] : pairs) {
        state.transition_pairs.insert_or_assign({key.first, id}, transition);
    }
    if (has_transition_in || !pairs.empty()) {
        applied.events.emplace_back(TransitionChangedEvent{.scene = id});
    }
    return applied;
}

CommandOutcome apply(ModelState& state, commands::CreateSplitRow&& command, const Clock&) {
    if (node_kind(state, command.id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{command.id});
    }
    if (!state.sources.contains(command.parent)) {
        return std::unexpected(command_errors::UnknownNode{command.parent});
    }
    CommandApplied applied;
    std::vector<AliasEntry> retired;
    Name name = TRY(claim_new_input_name(state, command.name, command.id, retired, applied.events,
                                         false));
    state.sources.insert_or_assign(
        command.id, share(Source{.id = command.id,
                                 .name = std::move(name),
                                 .type_id = "tandra.split_row",
                                 .type_version = 1,
                                 .props = std::move(command.props),
                                 .audio = std::move(command.audio),
                                 .audio_presence = audio_presences::Present{},
                                 .filters = {},
                                 .owner = command.parent}));
    applied.events.emplace_back(NodeCreatedEvent{.id = command.id});
    undo_creation(applied, command.id, std::move(retired));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::MoveScene&& command, const Clock&) {
    const auto from = scene_order_index(state, command.scene);
    if (!from) {
        return std::unexpected(command_errors::UnknownNode{command.scene});
    }
    state.scene_order = std::move(state.scene_order).erase(*from);
    insert_in_scene_order(state, command.scene, command.to_index);
    CommandApplied applied;
    applied.events.emplace_back(ScenesReorderedEvent{});
    applied.inverse.emplace_back(commands::MoveScene{.scene = command.scene, .to_index = *from});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::CreateSceneDivider&& command, const Clock&) {
    if (node_kind(state, command.id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{command.id});
    }
    state.scene_dividers.insert_or_assign(
        command.id,
        share(SceneDivider{.id = command.id, .name = divider_name(std::move(command.name))}));
    insert_in_scene_order(state, command.id, command.index);
    CommandApplied applied;
    applied.events.emplace_back(NodeCreatedEvent{.id = command.id});
    applied.inverse.emplace_back(commands::DeleteNode{.id = command.id});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetDividerName&& command, const Clock&) {
    SceneDivider* divider = edit_record(state.scene_dividers, command.id);
    if (divider == nullptr) {
        return std::unexpected(command_errors::UnknownNode{command.id});
    }
    std::optional<std::string> old_name =
        std::exchange(divider->name, divider_name(std::move(command.name)));
    CommandApplied applied;
    applied.events.emplace_back(DividerChangedEvent{.id = command.id});
    applied.inverse.emplace_back(
        commands::SetDividerName{.id = command.id, .name = std::move(old_name)});
    return applied;
}

}  // namespace tandra::command_handlers
