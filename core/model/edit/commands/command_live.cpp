// The live actions: switching, develop replays and rewinds, timers, clip walls and neon signs.
// None returns an inverse command; one whose result equals the present state reports nothing.

#include <limits>

#include "base/unicode.h"
#include "model/clip_wall/clip_wall_ops.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_rules.h"
#include "model/neon/neon_settings.h"
#include "model/neon/neon_timing.h"
#include "model/state/switcher_settings.h"
#include "model/state/switcher_switching.h"
#include "model/sources/timer.h"

namespace tandra {

SwitchStep switch_step_of(const SwitchStepChoice& choice) {
    using namespace switch_steps;
    return std::visit(
        [](const auto& step) -> SwitchStep {
            using T = std::decay_t<decltype(step)>;
            if constexpr (std::is_same_v<T, Next>) {
                return {SwitchTo::next, 0};
            } else if constexpr (std::is_same_v<T, Previous>) {
                return {SwitchTo::previous, 0};
            } else if constexpr (std::is_same_v<T, Random>) {
                return {SwitchTo::random, 0};
            } else if constexpr (std::is_same_v<T, First>) {
                return {SwitchTo::first, 0};
            } else if constexpr (std::is_same_v<T, Last>) {
                return {SwitchTo::last, 0};
            } else {
                return {SwitchTo::index, step.index};
            }
        },
        choice);
}

SwitchStepChoice switch_step_choice(const SwitchStep& step) {
    using namespace switch_steps;
    switch (step.to) {
        case SwitchTo::next:
            return Next{};
        case SwitchTo::previous:
            return Previous{};
        case SwitchTo::random:
            return Random{};
        case SwitchTo::first:
            return First{};
        case SwitchTo::last:
            return Last{};
        case SwitchTo::index:
            return Index{step.index};
    }
    return Next{};
}

namespace {

constexpr std::string_view develop_filter_type_id = "tandra.filter.develop";

// The moment a live action takes effect: the one given, else now.
int64_t action_time(const std::optional<int64_t>& at_ms, const Clock& clock) {
    return at_ms ? *at_ms : unix_millis_now(clock);
}

// The source, when it has the type; else the refusal a live action gives.
std::expected<const Source*, CommandError> typed_source(const ModelState& state, const Uuid& id,
                                                        bool (*fits)(std::string_view),
                                                        std::string_view refusal) {
    const Shared<Source>* held = state.sources.find(id);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    if (!fits((*held)->type_id)) {
        // A whole sentence, so not the "that node isn't a ..." text of a wrong kind.
        return std::unexpected(command_errors::ValueOutOfRange{std::string(refusal)});
    }
    return held->get();
}

CommandApplied properties_changed(const Uuid& source, std::string key) {
    CommandApplied applied;
    applied.events.emplace_back(PropertiesChangedEvent{.node = source, .keys = {std::move(key)}});
    return applied;
}

// Replaces the source with a copy holding `value` under `key` (none: without the key).
void replace_property(ModelState& state, const Source& before, const std::string& key,
                      std::optional<Value> value) {
    Source copy = before;
    if (value) {
        copy.props.values.insert_or_assign(key, std::move(*value));
    } else {
        copy.props.values.erase(key);
    }
    state.sources.insert_or_assign(copy.id, share(std::move(copy)));
}

std::optional<uint32_t> tile_of(const ClipWallOp& op) {
    using namespace wall_ops;
    if (const auto* o = std::get_if<Highlight>(&op)) {
        return o->tile;
    }
    if (const auto* o = std::get_if<Swap>(&op)) {
        return o->tile;
    }
    if (const auto* o = std::get_if<Focus>(&op)) {
        return o->tile;
    }
    if (const auto* o = std::get_if<PullBack>(&op)) {
        return o->tile;
    }
    if (const auto* o = std::get_if<BuildOut>(&op)) {
        return o->tile;
    }
    return std::nullopt;
}

bool shows_through(const ModelState& state, const Uuid& node, const Uuid& target,
                   IdSet& visited);

// Whether a shown source is the target, or a clip wall one of whose tiles shows it.
bool source_shows(const ModelState& state, const Uuid& source, const Uuid& target,
                  IdSet& visited) {
    if (source == target) {
        return true;
    }
    const Shared<Source>* held = state.sources.find(source);
    if (held == nullptr || (*held)->type_id != clip_wall_type_id) {
        return false;
    }
    // Walls are searched once too: a stored state may have a wall show itself.
    if (!visited.insert_or_assign(source, {})) {
        return false;
    }
    for (const Uuid& shown : wall_shown_nodes(**held)) {
        if (shows_through(state, shown, target, visited)) {
            return true;
        }
    }
    return false;
}

// A tile shows a scene or a source.
bool shows_through(const ModelState& state, const Uuid& node, const Uuid& target,
                   IdSet& visited) {
    if (state.scenes.contains(node)) {
        return scene_shows_node(state, node, target, visited);
    }
    return source_shows(state, node, target, visited);
}

}  // namespace

bool scene_shows_node(const ModelState& state, const Uuid& scene, const Uuid& target,
                      IdSet& visited) {
    if (!visited.insert_or_assign(scene, {})) {
        return false;
    }
    const Shared<Scene>* held = state.scenes.find(scene);
    if (held == nullptr) {
        return false;
    }
    for (const auto& [canvas, layout] : (*held)->layouts) {
        for (const Item& item : layout.items) {
            if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
                if (source_shows(state, shown->source, target, visited)) {
                    return true;
                }
            } else if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
                if (scene_shows_node(state, nested->scene, target, visited)) {
                    return true;
                }
            }
        }
    }
    return false;
}

std::expected<void, CommandError> check_wall_op(const ModelState& state, const Uuid& wall,
                                                const ClipWallOp& op) {
    if (const auto* set = std::get_if<wall_ops::SetFolder>(&op)) {
        if (trim_white_space(set->folder).empty()) {
            return std::unexpected(command_errors::ValueOutOfRange{"choose a folder"});
        }
        return {};
    }
    if (tile_of(op) == 0u) {
        return std::unexpected(command_errors::ValueOutOfRange{"tiles are numbered from 1"});
    }
    const auto* swap = std::get_if<wall_ops::Swap>(&op);
    if (swap == nullptr || !swap->show) {
        return {};
    }
    const Uuid& show = *swap->show;
    if (state.scenes.contains(show)) {
        IdSet visited;
        if (scene_shows_node(state, show, wall, visited)) {
            return std::unexpected(command_errors::ValueOutOfRange{
                "a tile can't show a scene that has this clip wall in it"});
        }
        return {};
    }
    const Shared<Source>* source = state.sources.find(show);
    if (source == nullptr) {
        return std::unexpected(command_errors::UnknownNode{show});
    }
    const std::string_view type = (*source)->type_id;
    if (type == clip_wall_type_id || type.starts_with("tandra.audio_")) {
        return std::unexpected(command_errors::ValueOutOfRange{
            "a tile can show a source with a picture (not a clip wall or a sound)"});
    }
    return {};
}

namespace command_handlers {

CommandOutcome apply(ModelState& state, commands::SwitchSource&& command, const Clock& clock) {
    TRY(typed_source(
        state, command.source, [](std::string_view type) { return type == switcher_type_id; },
        "only a Switcher switches"));
    const SwitchStep step = switch_step_of(command.step);
    const auto anchor = switch_step_target(state, command.source, step.to, step.index,
                                           action_time(command.at_ms, clock));
    if (!anchor) {
        return CommandApplied{};
    }
    // Written again even when the member on show stays, so the switch starts over.
    state.switcher_anchors.insert_or_assign(command.source, *anchor);
    return properties_changed(command.source, "source");
}

CommandOutcome apply(ModelState& state, commands::ReplayFilter&& command, const Clock& clock) {
    if (find_filter(state, command.filter) == nullptr) {
        return std::unexpected(command_errors::UnknownNode{command.filter});
    }
    state.filter_rewinds.remove(command.filter);
    state.filter_replays.insert_or_assign(command.filter, action_time(command.at_ms, clock));
    return CommandApplied{};
}

CommandOutcome apply(ModelState& state, commands::RewindFilter&& command, const Clock&) {
    const Filter* filter = find_filter(state, command.filter);
    if (filter == nullptr) {
        return std::unexpected(command_errors::UnknownNode{command.filter});
    }
    if (filter->type_id == develop_filter_type_id) {
        state.filter_replays.remove(command.filter);
        state.filter_rewinds.insert_or_assign(command.filter, {});
    }
    return CommandApplied{};
}

CommandOutcome apply(ModelState& state, commands::Timer&& command, const Clock& clock) {
    const Source* source = TRY(typed_source(
        state, command.source, [](std::string_view type) { return type == timer_type_id; },
        "only a Timer has a time to change"));
    const TimerView view = timer_settings(source->props);
    const auto next =
        apply_timer_op(view, command.op, timer_op_ms(command.op), action_time(command.at_ms, clock));
    if (next == view.state) {
        return CommandApplied{};
    }
    std::optional<Value> value;
    if (next) {
        Result<Value> written = timer_state_value(*next);
        if (!written) {
            return std::unexpected(command_errors::ValueOutOfRange{written.error().message});
        }
        value = std::move(*written);
    }
    replace_property(state, *source, "timer_state", std::move(value));
    return properties_changed(command.source, "timer_state");
}

CommandOutcome apply(ModelState& state, commands::ClipWall&& command, const Clock& clock) {
    const Source* source = TRY(typed_source(
        state, command.source, [](std::string_view type) { return type == clip_wall_type_id; },
        "only a Clip Wall has tiles"));
    TRY(check_wall_op(state, command.source, command.op));
    const int64_t now = action_time(command.at_ms, clock);
    if (auto* set = std::get_if<wall_ops::SetFolder>(&command.op)) {
        Value folder(PropertyPath{std::move(set->folder)});
        const Value* held = find_property(source->props, "folder");
        if (held != nullptr && *held == folder) {
            return CommandApplied{};
        }
        replace_property(state, *source, "folder", std::move(folder));
        return properties_changed(command.source, "folder");
    }
    const ClipWallSettings settings = clip_wall_settings(source->props);
    const WallLayoutFrame frame = wall_layout_frame(settings, main_canvas(state));
    WallState next = apply_wall_op(settings, command.op, frame.width, frame.height,
                                   frame.pixels_per_unit, now);
    if (next == settings.state) {
        return CommandApplied{};
    }
    replace_property(state, *source, "wall_state", wall_state_value(next));
    return properties_changed(command.source, "wall_state");
}

namespace {

std::expected<const Source*, CommandError> neon_source(const ModelState& state, const Uuid& id) {
    return typed_source(state, id, is_neon_kind, "only a text or picture layer has a neon sign");
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::NeonSign&& command, const Clock& clock) {
    const Source* source = TRY(neon_source(state, command.source));
    const NeonSettings settings = read_neon_settings(source->props);
    const auto runs = add_neon_run(read_neon_runs(source->props), read_neon_bursts(source->props),
                                   command.op, action_time(command.at_ms, clock), settings,
                                   neon_seed_for(settings, command.source));
    if (!runs) {
        return CommandApplied{};
    }
    replace_property(state, *source, "neon_runs", runs_to_value(*runs));
    return properties_changed(command.source, "neon_runs");
}

CommandOutcome apply(ModelState& state, commands::NeonBurst&& command, const Clock& clock) {
    const Source* source = TRY(neon_source(state, command.source));
    const NeonSettings settings = read_neon_settings(source->props);
    const auto bursts = add_neon_burst(
        read_neon_runs(source->props), read_neon_bursts(source->props),
        action_time(command.at_ms, clock), command.parts, command.color, command.ms, settings,
        neon_seed_for(settings, command.source));
    if (!bursts) {
        return CommandApplied{};
    }
    replace_property(state, *source, "neon_bursts", bursts_to_value(*bursts));
    return properties_changed(command.source, "neon_bursts");
}

}  // namespace command_handlers
}  // namespace tandra
