// Program, preview and transitions: what goes on air, how it gets there, and the collection-wide
// choices beside them. Each command checks everything before its one change.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "base/unicode.h"
#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_rules.h"
#include "model/effects/pack_transition_choice.h"
#include "model/usage/sort_order.h"
#include "model/effects/transition_check.h"

namespace tandra::command_handlers {

namespace {

// The numbers among a shader's or a pack's settings; a NaN or an infinity would be saved as null
// and the collection would not read back.
bool settings_finite(const PropertyMap& settings) {
    const auto finite = [](double v) { return std::isfinite(v); };
    for (const auto& [_, value] : settings) {
        bool ok = true;
        if (const double* f = value_if<ValueKind::float_>(value)) {
            ok = finite(*f);
        } else if (const auto* v = value_if<ValueKind::vec2>(value)) {
            ok = finite(v->first) && finite(v->second);
        } else if (const auto* r = value_if<ValueKind::rect>(value)) {
            ok = std::ranges::all_of(*r, finite);
        } else if (const auto* c = value_if<ValueKind::color>(value)) {
            ok = finite(c->r) && finite(c->g) && finite(c->b) && finite(c->a);
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool transition_settings_finite(const Transition& transition) {
    if (const auto* shader = std::get_if<CustomShader>(&transition.kind)) {
        return settings_finite(shader->settings);
    }
    if (const auto* pack = std::get_if<PackChoice>(&transition.kind)) {
        return settings_finite(pack->params);
    }
    if (const auto* layers = std::get_if<LayerByLayer>(&transition.kind)) {
        return !layers->fallback.pack || settings_finite(layers->fallback.pack->params);
    }
    return true;
}

std::expected<void, CommandError> check_transition(const Transition& transition) {
    if (auto checked = validate_transition(transition, pack_transition_rules()); !checked) {
        return std::unexpected(command_errors::ValueOutOfRange{std::move(checked.error().message)});
    }
    if (!transition_settings_finite(transition)) {
        return std::unexpected(
            command_errors::ValueOutOfRange{"a transition's settings are finite numbers"});
    }
    return {};
}

std::expected<void, CommandError> check_given_transition(const std::optional<Transition>& t) {
    return t ? check_transition(*t) : std::expected<void, CommandError>{};
}

std::expected<void, CommandError> check_program_target(const ModelState& state,
                                                       const Uuid& canvas, const Uuid& scene) {
    if (!state.canvases.contains(canvas)) {
        return std::unexpected(command_errors::UnknownNode{canvas});
    }
    if (!state.scenes.contains(scene)) {
        return std::unexpected(command_errors::UnknownNode{scene});
    }
    return {};
}

// Puts the scene on program and answers the undo: back to the scene before, or back to nothing
// on a canvas that had no program entry (a switch there must be undoable too).
CommandApplied switch_program(ModelState& state, const Uuid& canvas, const Uuid& scene) {
    std::optional<Uuid> previous;
    if (const Uuid* held = state.program.find(canvas)) {
        previous = *held;
    }
    state.program.insert_or_assign(canvas, scene);
    CommandApplied applied;
    applied.events.emplace_back(ProgramChangedEvent{canvas, scene});
    if (previous) {
        applied.inverse.emplace_back(commands::SetProgram{.canvas = canvas, .scene = *previous});
    } else {
        applied.inverse.emplace_back(commands::ClearProgram{canvas});
    }
    return applied;
}

std::expected<void, CommandError> check_saved_transitions(const std::vector<Transition>& list) {
    std::set<std::string> seen;
    for (const Transition& transition : list) {
        TRY(check_transition(transition));
        const std::string_view trimmed =
            transition.name ? trim_white_space(*transition.name) : std::string_view{};
        if (trimmed.empty()) {
            return std::unexpected(command_errors::InvalidName{"a saved transition needs a name"});
        }
        if (!seen.insert(to_lower(trimmed)).second) {
            return std::unexpected(command_errors::NameTaken{std::string(trimmed)});
        }
    }
    return {};
}

std::expected<void, CommandError> check_move_item(const MoveItem& settings) {
    const auto* arc = std::get_if<glide_paths::Arc>(&settings.path);
    if (arc != nullptr && !(std::isfinite(arc->bend) && arc->bend >= -1 && arc->bend <= 1)) {
        return std::unexpected(command_errors::ValueOutOfRange{"an arc's bend is between -1 and 1"});
    }
    return {};
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::SetProgram&& command, const Clock&) {
    TRY(check_program_target(state, command.canvas, command.scene));
    // A later plain switch never replays an earlier one-off transition.
    state.transition_overrides.remove(command.canvas);
    return switch_program(state, command.canvas, command.scene);
}

CommandOutcome apply(ModelState& state, commands::SetProgramWith&& command, const Clock&) {
    TRY(check_transition(command.transition));
    TRY(check_program_target(state, command.canvas, command.scene));
    state.transition_overrides.insert_or_assign(
        command.canvas, TransitionOverride{.transition = std::move(command.transition),
                                           .target = command.scene,
                                           .sequence = next_stamp()});
    // Undone by a plain switch back, without the one-off transition.
    return switch_program(state, command.canvas, command.scene);
}

CommandOutcome apply(ModelState& state, commands::ClearProgram&& command, const Clock&) {
    if (!state.canvases.contains(command.canvas)) {
        return std::unexpected(command_errors::UnknownNode{command.canvas});
    }
    std::optional<Uuid> previous;
    if (const Uuid* held = state.program.find(command.canvas)) {
        previous = *held;
    }
    state.program.remove(command.canvas);
    state.transition_overrides.remove(command.canvas);
    CommandApplied applied;
    applied.events.emplace_back(CanvasChangedEvent{command.canvas});
    if (previous) {
        applied.inverse.emplace_back(
            commands::SetProgram{.canvas = command.canvas, .scene = *previous});
    }
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetPreview&& command, const Clock&) {
    if (command.scene && !state.scenes.contains(*command.scene)) {
        return std::unexpected(command_errors::UnknownNode{*command.scene});
    }
    const std::optional<Uuid> previous = std::exchange(state.preview, command.scene);
    CommandApplied applied;
    applied.events.emplace_back(PreviewChangedEvent{command.scene});
    applied.inverse.emplace_back(commands::SetPreview{previous});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetVcamScene&& command, const Clock&) {
    if (command.scene && !state.scenes.contains(*command.scene)) {
        if (state.sources.contains(*command.scene) ||
            state.scene_dividers.contains(*command.scene)) {
            return std::unexpected(command_errors::WrongKind{"scene"});
        }
        return std::unexpected(command_errors::UnknownNode{*command.scene});
    }
    const std::optional<Uuid> previous = std::exchange(state.vcam_scene, command.scene);
    CommandApplied applied;
    applied.inverse.emplace_back(commands::SetVcamScene{previous});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetTransition&& command, const Clock&) {
    TRY(check_transition(command.transition));
    Transition previous = std::exchange(state.transition, std::move(command.transition));
    CommandApplied applied;
    applied.events.emplace_back(TransitionChangedEvent{std::nullopt});
    applied.inverse.emplace_back(commands::SetTransition{std::move(previous)});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetSceneTransition&& command, const Clock&) {
    TRY(check_given_transition(command.transition));
    Scene* scene = TRY(scene_mut(state, command.scene));
    std::optional<Transition> previous =
        std::exchange(scene->transition_in, std::move(command.transition));
    CommandApplied applied;
    applied.events.emplace_back(TransitionChangedEvent{command.scene});
    applied.inverse.emplace_back(
        commands::SetSceneTransition{.scene = command.scene, .transition = std::move(previous)});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetPairTransition&& command, const Clock&) {
    TRY(check_given_transition(command.transition));
    if (!state.scenes.contains(command.from) && !state.scene_dividers.contains(command.from)) {
        return std::unexpected(command_errors::UnknownNode{command.from});
    }
    if (!state.scenes.contains(command.to)) {
        return std::unexpected(command_errors::UnknownNode{command.to});
    }
    if (command.from == command.to) {
        return std::unexpected(command_errors::ValueOutOfRange{"a scene doesn't switch to itself"});
    }
    const std::pair key{command.from, command.to};
    std::optional<Transition> previous;
    if (const Transition* held = state.transition_pairs.find(key)) {
        previous = *held;
    }
    if (command.transition) {
        state.transition_pairs.insert_or_assign(key, std::move(*command.transition));
    } else {
        state.transition_pairs.remove(key);
    }
    CommandApplied applied;
    applied.events.emplace_back(TransitionChangedEvent{command.to});
    applied.inverse.emplace_back(commands::SetPairTransition{
        .from = command.from, .to = command.to, .transition = std::move(previous)});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetSavedTransitions&& command, const Clock&) {
    TRY(check_saved_transitions(command.transitions));
    // Stored exactly as sent: the names keep their spaces.
    PersistentVector<Transition> list;
    for (Transition& transition : command.transitions) {
        list = std::move(list).push_back(std::move(transition));
    }
    const PersistentVector<Transition> previous = std::exchange(state.transitions, std::move(list));
    CommandApplied applied;
    applied.events.emplace_back(TransitionChangedEvent{std::nullopt});
    applied.inverse.emplace_back(
        commands::SetSavedTransitions{{previous.begin(), previous.end()}});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetMoveItem&& command, const Clock&) {
    if (command.settings) {
        TRY(check_move_item(*command.settings));
    }
    const auto found = scene_item_lookup(state, command.item);
    if (!found) {
        return std::unexpected(command_errors::UnknownNode{command.item});
    }
    Scene* scene = TRY(scene_mut(state, found->location.scene));
    std::optional<MoveItem> previous;
    if (auto held = scene->move_items.find(command.item); held != scene->move_items.end()) {
        previous = std::move(held->second);
        scene->move_items.erase(held);
    }
    if (command.settings) {
        scene->move_items.insert_or_assign(command.item, std::move(*command.settings));
    }
    CommandApplied applied;
    applied.events.emplace_back(ItemChangedEvent{command.item});
    applied.inverse.emplace_back(
        commands::SetMoveItem{.item = command.item, .settings = std::move(previous)});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetTransitionAudio&& command, const Clock&) {
    const std::optional<AudioVisibility> previous =
        std::exchange(state.transition_audio, command.visibility);
    CommandApplied applied;
    applied.events.emplace_back(AudioChangedEvent{transitions_channel_id});
    applied.inverse.emplace_back(commands::SetTransitionAudio{previous});
    return applied;
}

// Who may send this is the transaction's rule: only the front end's own edits.
CommandOutcome apply(ModelState& state, commands::SetObsReplayOff&& command, const Clock&) {
    const bool was_allowed = std::exchange(state.obs_replay_allowed, !command.off);
    CommandApplied applied;
    applied.inverse.emplace_back(commands::SetObsReplayOff{!was_allowed});
    return applied;
}

}  // namespace tandra::command_handlers
