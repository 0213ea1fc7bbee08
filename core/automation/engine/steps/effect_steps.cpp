// The steps that drive the clip wall and the neon sign: wall operations, picking a tile, the
// freeze of a node or of what a tile shows, and the sign's switch, bursts and colours.

#include <algorithm>
#include <cmath>

#include "automation/engine/engine_state.h"
#include "automation/engine/runs/run_values.h"
#include "automation/engine/runs/switch_record.h"
#include "automation/engine/steps/step_runner.h"
#include "model/clip_wall/clip_wall_picking.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "model/edit/sources/freeze_still.h"
#include "model/neon/neon_palettes.h"
#include "model/neon/neon_settings.h"
#include "model/neon/neon_timing.h"
#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

using commands::ClipWall;
using commands::NeonBurst;
using commands::NeonSign;
using commands::SetProgramWith;
using commands::SetProperty;

// The source when it is a clip wall.
const Source* as_clip_wall(const ModelState& state, const Uuid& id) {
    const auto* found = state.sources.find(id);
    return found && (*found)->type_id == "tandra.clip_wall" ? found->get() : nullptr;
}

// The tile a step names, from an earlier step's output when it says so.
std::expected<std::optional<uint32_t>, std::string> named_tile(StepRun& at,
                                                               const std::optional<std::string>& from,
                                                               std::optional<uint32_t> tile) {
    if (!from) {
        return tile;
    }
    auto number = tile_number_from(at.engine, *from, at.counter, at.fire, at.run);
    if (!number) {
        return std::unexpected(number.error());
    }
    return std::optional<uint32_t>(*number);
}

// The node the wall's focused tile shows, with the tile; none without a focus or when the tile
// plays its own clip.
std::optional<std::pair<uint32_t, Uuid>> focused_node(const ModelState& state, const Uuid& wall) {
    const Source* source = as_clip_wall(state, wall);
    if (!source) {
        return std::nullopt;
    }
    const WallState wall_state = clip_wall_settings(source->props).state;
    if (!wall_state.focus) {
        return std::nullopt;
    }
    auto shown = wall_state.swaps.find(wall_state.focus->tile);
    if (shown == wall_state.swaps.end()) {
        return std::nullopt;
    }
    return std::pair{wall_state.focus->tile, shown->second};
}

// A focus with finish hands the picture over to the tile's scene: once the focus move is done
// the program cuts to that scene, unless someone focused elsewhere meanwhile.
StepResult finish_focus(StepRun& at, const Uuid& wall) {
    std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    const std::optional<std::pair<uint32_t, Uuid>> before = focused_node(*state, wall);
    if (!before) {
        return true;
    }
    // The settings hold the focus time within 0 to 20 s; a stray value waits no longer than that.
    const double focus_ms = clip_wall_settings(as_clip_wall(*state, wall)->props).focus_ms;
    const double move_ms = std::isfinite(focus_ms) ? std::clamp(focus_ms, 0.0, 20000.0) : 0.0;
    StepResult waited = wait_in_run(at, static_cast<uint64_t>(std::ceil(move_ms)) + 50);
    if (!waited || !*waited) {
        return waited;
    }
    state = engine_snapshot(at.engine);
    const Canvas* canvas = main_canvas(*state);
    if (focused_node(*state, wall) != before || !state->scenes.contains(before->second) ||
        !canvas) {
        return true;
    }
    const Uuid* on_air = state->program.find(canvas->id);
    Transition cut;
    cut.kind = transition_kinds::Cut{};
    StepResult switched =
        apply_step_command(at, Command(SetProgramWith{canvas->id, before->second, cut}));
    if (switched && on_air && *on_air != before->second) {
        note_program_switch(at.engine, *state, canvas->id, *on_air, before->second, cut);
    }
    return switched;
}

StepResult clip_wall(StepRun& at, const StepClipWall& step) {
    ClipWallOp op = step.op;
    if (step.tile_from) {
        auto number = tile_number_from(at.engine, *step.tile_from, at.counter, at.fire, at.run);
        if (!number) {
            return std::unexpected(number.error());
        }
        std::visit(
            [&](auto& o) {
                using O = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<O, wall_ops::Highlight> ||
                              std::is_same_v<O, wall_ops::Focus> ||
                              std::is_same_v<O, wall_ops::PullBack>) {
                    o.tile = *number;
                } else if constexpr (std::is_same_v<O, wall_ops::Swap>) {
                    o.tile = *number;
                }
            },
            op);
    }
    const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    const auto* source = state->sources.find(step.source);
    if (!source) {
        return std::unexpected(step_failure(at.counter, "the clip wall it controls no longer exists"));
    }
    if (!as_clip_wall(*state, step.source)) {
        return std::unexpected(
            step_failure(at.counter, std::string((*source)->name.text()) + " isn't a Clip Wall"));
    }
    if (const auto* swap = std::get_if<wall_ops::Swap>(&op); swap && swap->show) {
        const NodeKind kind = node_kind(*state, *swap->show);
        if (kind != NodeKind::source && kind != NodeKind::scene) {
            return std::unexpected(step_failure(
                at.counter, "the source or scene it swaps into the tile no longer exists"));
        }
    }
    const auto* focus = std::get_if<wall_ops::Focus>(&op);
    if (!focus || !focus->tile || !focus->finish) {
        return apply_step_command(at, Command(ClipWall{step.source, std::nullopt, op}));
    }
    StepResult focused =
        apply_step_command(at, Command(ClipWall{step.source, at.engine.clock->unix_ms(), op}));
    if (!focused) {
        return focused;
    }
    return finish_focus(at, step.source);
}

StepResult freeze(StepRun& at, const StepFreeze& step) {
    const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    Uuid node;
    if (step.node) {
        node = *step.node;
    } else {
        if (!step.wall) {
            return std::unexpected(step_failure(at.counter, "choose what to freeze"));
        }
        const Source* wall = as_clip_wall(*state, *step.wall);
        if (!wall) {
            return std::unexpected(
                step_failure(at.counter, "the clip wall whose tile it freezes no longer exists"));
        }
        auto tile = named_tile(at, step.tile_from, step.tile.value_or(1));
        if (!tile) {
            return std::unexpected(tile.error());
        }
        const ClipWallSettings settings = clip_wall_settings(wall->props);
        auto shown = settings.state.swaps.find(**tile);
        if (shown == settings.state.swaps.end()) {
            return std::unexpected(step_failure(
                at.counter, "tile " + std::to_string(**tile) + " of " +
                                std::string(wall->name.text()) +
                                " shows its own clip (show a source or scene in it first)"));
        }
        node = shown->second;
    }
    const FreezeMode mode = step.to == Switch::on    ? FreezeMode::on
                            : step.to == Switch::off ? FreezeMode::off
                                                     : FreezeMode::toggle;
    auto plan = freeze_commands(*state, node, mode, new_id());
    if (!plan) {
        return std::unexpected(step_failure(at.counter, plan.error()));
    }
    if (plan->commands.empty()) {
        return true;
    }
    return apply_step_commands(at, std::move(plan->commands));
}

StepResult clip_wall_pick(StepRun& at, const StepClipWallPick& step) {
    const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    if (!as_clip_wall(*state, step.source)) {
        return std::unexpected(
            step_failure(at.counter, "the clip wall it picks from no longer exists"));
    }
    const int64_t now = at.engine.clock->unix_ms();
    const std::optional<uint32_t> tile =
        step.center ? centre_wall_tile(*state, step.scene, step.source, now, step.margin,
                                       step.partly)
                    : random_wall_tile(*state, step.scene, step.source, now, step.margin,
                                       step.partly, step.seed);
    if (!tile) {
        return std::unexpected(step_failure(
            at.counter, std::string("no tile of the clip wall is ") +
                            (step.partly ? "even partly" : "wholly") + " on screen"));
    }
    at.run.outputs["output.tile"] = static_cast<double>(*tile);
    return true;
}

// The sign's source, or the step's error: `what` says what the step does to it.
std::expected<void, std::string> neon_source(StepRun& at, const ModelState& state, const Uuid& id,
                                             std::string_view what) {
    const auto* source = state.sources.find(id);
    if (!source) {
        return std::unexpected(step_failure(
            at.counter, "the neon sign it " + std::string(what) + " no longer exists"));
    }
    if (!is_neon_kind((*source)->type_id)) {
        return std::unexpected(step_failure(
            at.counter, std::string((*source)->name.text()) + " isn't a text or picture layer"));
    }
    return {};
}

StepResult neon_sign(StepRun& at, const StepNeonSign& step) {
    const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    if (auto checked = neon_source(at, *state, step.source, "lights"); !checked) {
        return std::unexpected(checked.error());
    }
    return apply_step_command(at, Command(NeonSign{step.source, step.op, std::nullopt}));
}

StepResult neon_burst(StepRun& at, const StepNeonBurst& step) {
    const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    if (auto checked = neon_source(at, *state, step.source, "lights"); !checked) {
        return std::unexpected(checked.error());
    }
    std::optional<std::string_view> color;
    if (step.color) {
        color = *step.color;
    }
    auto checked = check_burst_request(step.parts, color, step.duration_ms);
    if (!checked) {
        return std::unexpected(step_failure(at.counter, checked.error().message));
    }
    return apply_step_command(
        at, Command(NeonBurst{step.source, step.parts, *checked, step.duration_ms, std::nullopt}));
}

StepResult neon_colors(StepRun& at, const StepNeonColors& step) {
    const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    if (auto checked = neon_source(at, *state, step.source, "colors"); !checked) {
        return std::unexpected(checked.error());
    }
    std::optional<std::string_view> palette;
    if (step.palette) {
        palette = *step.palette;
    }
    auto changes =
        neon_color_changes(step.mode, palette, step.holiday, step.by_date, state->neon_palettes);
    if (!changes) {
        return std::unexpected(step_failure(at.counter, changes.error().message));
    }
    std::vector<Command> commands;
    for (PropertyChange& change : *changes) {
        commands.push_back(Command(SetProperty{step.source, std::move(change.name),
                                               std::move(change.value)}));
    }
    return apply_step_commands(at, std::move(commands));
}

}  // namespace

std::optional<StepResult> run_effect_step(StepRun& at, const Step& step) {
    return std::visit(
        [&](const auto& s) -> std::optional<StepResult> {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, StepClipWall>) {
                return clip_wall(at, s);
            } else if constexpr (std::is_same_v<S, StepFreeze>) {
                return freeze(at, s);
            } else if constexpr (std::is_same_v<S, StepClipWallPick>) {
                return clip_wall_pick(at, s);
            } else if constexpr (std::is_same_v<S, StepNeonSign>) {
                return neon_sign(at, s);
            } else if constexpr (std::is_same_v<S, StepNeonBurst>) {
                return neon_burst(at, s);
            } else if constexpr (std::is_same_v<S, StepNeonColors>) {
                return neon_colors(at, s);
            } else {
                return std::nullopt;
            }
        },
        static_cast<const StepVariant&>(step));
}

}  // namespace tandra
