// Canvas commands: resizing (with the re-placement of layers when the aspect ratio changes),
// frame rates that stay the main canvas's rate or a whole fraction of it, the vertical canvas,
// and the internal commands that undo them.

#include <cmath>
#include <cstdint>
#include <fmt/format.h>

#include "model/edit/commands/command_handlers.h"
#include "model/sources/frame_rate_fraction.h"
#include "model/commands/command_names.h"
#include "model/commands/command_rules.h"

namespace tandra::command_handlers {

namespace {

constexpr uint32_t min_canvas_side = 16;
constexpr uint32_t max_canvas_side = 16384;
// Aspect ratios closer than this count as equal: 1920x1080 and 1280x720 differ only by rounding.
constexpr double aspect_tolerance = 0.000001;

bool is_main(const Canvas& canvas) {
    return std::holds_alternative<canvas_roles::Main>(canvas.role);
}

std::expected<void, CommandError> check_canvas_size(uint32_t w, uint32_t h) {
    const auto fits = [](uint32_t side) {
        return side >= min_canvas_side && side <= max_canvas_side;
    };
    if (!fits(w) || !fits(h)) {
        return std::unexpected(command_errors::ValueOutOfRange{fmt::format("{}\u00d7{}", w, h)});
    }
    return {};
}

// The proposed rate must be the main rate or a whole fraction of it.
std::expected<void, CommandError> check_rate_fraction(Rational main, Rational proposed) {
    if (proposed.num == 0 || proposed.den == 0) {
        return std::unexpected(command_errors::ValueOutOfRange{"frame rate"});
    }
    if (main_rate_is_multiple_of(main, proposed)) {
        return {};
    }
    return std::unexpected(command_errors::ValueOutOfRange{
        fmt::format("{}/{} fps: the canvas frame rate or a whole fraction of it", proposed.num,
                    proposed.den)});
}

// Without a main canvas there is no rate to follow, so no other rate can be judged.
std::expected<Rational, CommandError> main_rate(const ModelState& state) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return std::unexpected(command_errors::ValueOutOfRange{"frame rate: there is no main canvas"});
    }
    return main->fps;
}

std::expected<const Canvas*, CommandError> find_canvas(const ModelState& state, const Uuid& id) {
    const Shared<Canvas>* held = state.canvases.find(id);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    return held->get();
}

// The new horizontal placement of one free layer; positions are in frame heights, so only the
// horizontal values follow a change of width.
void replace_horizontally(Transform& t, AspectPolicy policy, double delta, double k) {
    switch (policy) {
        case AspectPolicy::keep_centered:
            t.pos.first += delta / 2;
            break;
        case AspectPolicy::stretch:
            t.pos.first *= k;
            t.scale.first *= k;
            if (t.bounds) {
                t.bounds->size.first *= k;
            }
            break;
        case AspectPolicy::anchor_to_edges:
            // A layer hanging from its right side follows the right edge, one anchored in
            // between the centre; a left-anchored one (or a NaN anchor) the left edge.
            if (t.anchor.first >= 1) {
                t.pos.first += delta;
            } else if (t.anchor.first > 0) {
                t.pos.first += delta / 2;
            }
            break;
    }
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::SetCanvasResolution&& command, const Clock&) {
    TRY(check_canvas_size(command.w, command.h));
    const Canvas before = *TRY(find_canvas(state, command.canvas));
    const double old_ratio =
        static_cast<double>(before.resolution.width) / static_cast<double>(before.resolution.height);
    const double new_ratio = static_cast<double>(command.w) / static_cast<double>(command.h);
    const double delta = new_ratio - old_ratio;
    const bool ratio_changes = std::abs(delta) > aspect_tolerance;
    if (ratio_changes && !command.aspect_policy) {
        return std::unexpected(command_errors::AspectPolicyRequired{});
    }

    std::vector<std::pair<Uuid, Placement>> saved;
    // A canvas read with a zero side has no ratio to move from; its layers stay.
    if (ratio_changes && std::isfinite(delta)) {
        const double k = new_ratio / old_ratio;
        std::vector<Uuid> framed;
        for (const auto& [id, scene] : state.scenes) {
            const auto layout = scene->layouts.find(command.canvas);
            if (layout != scene->layouts.end() &&
                std::holds_alternative<frame_sizes::Canvas>(layout->second.frame)) {
                framed.push_back(id);
            }
        }
        for (const Uuid& id : framed) {
            Scene* scene = TRY(scene_mut(state, id));
            for (Item& item : scene->layouts.at(command.canvas).items) {
                auto* free = std::get_if<Free>(&item.placement);
                if (free == nullptr) {
                    continue;
                }
                saved.emplace_back(item.id, item.placement);
                replace_horizontally(free->transform, *command.aspect_policy, delta, k);
            }
        }
    }
    Canvas* canvas = edit_record(state.canvases, command.canvas);
    canvas->resolution = Resolution{command.w, command.h};

    CommandApplied applied;
    applied.events.emplace_back(CanvasChangedEvent{command.canvas});
    for (const auto& [item, _] : saved) {
        applied.events.emplace_back(ItemTransformChangedEvent{item});
    }
    applied.inverse.emplace_back(
        commands::RestoreCanvas{.canvas = before, .placements = std::move(saved)});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetCanvasFps&& command, const Clock&) {
    TRY(check_frame_rate(command.fps.num, command.fps.den));
    const Canvas before = *TRY(find_canvas(state, command.canvas));
    CommandApplied applied;
    if (!is_main(before)) {
        TRY(check_rate_fraction(TRY(main_rate(state)), command.fps));
    } else {
        // The other canvases follow: one that is no longer a whole fraction of the new rate
        // takes the new rate itself.
        std::vector<Canvas> moved;
        for (const auto& [id, other] : state.canvases) {
            if (id != command.canvas && !check_rate_fraction(command.fps, other->fps)) {
                moved.push_back(*other);
            }
        }
        for (Canvas& previous : moved) {
            edit_record(state.canvases, previous.id)->fps = command.fps;
            applied.events.emplace_back(CanvasChangedEvent{previous.id});
            applied.inverse.emplace_back(
                commands::RestoreCanvas{.canvas = std::move(previous), .placements = {}});
        }
    }
    edit_record(state.canvases, command.canvas)->fps = command.fps;
    applied.events.emplace_back(CanvasChangedEvent{command.canvas});
    applied.inverse.emplace_back(commands::RestoreCanvas{.canvas = before, .placements = {}});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::AddCanvas&& command, const Clock&) {
    if (!std::holds_alternative<canvas_roles::Vertical>(command.role)) {
        return std::unexpected(
            command_errors::WrongKind{"vertical canvas (the main canvas always exists)"});
    }
    if (vertical_canvas(state) != nullptr) {
        return std::unexpected(command_errors::CanvasExists{});
    }
    if (node_kind(state, command.id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{command.id});
    }
    TRY(check_canvas_size(command.resolution.width, command.resolution.height));
    // The same range set_canvas_fps keeps, so no canvas is made at a rate it could not be set
    // to (a whole fraction such as 1/1000 of the main rate would give a frame every 16 minutes).
    TRY(check_frame_rate(command.fps.num, command.fps.den));
    TRY(check_rate_fraction(TRY(main_rate(state)), command.fps));
    auto parsed = parse_name(command.name.value_or("Vertical"));
    if (!parsed) {
        return std::unexpected(to_command_error(parsed.error()));
    }
    TRY(check_name_free(state, namespaces::Canvases{}, *parsed, std::nullopt));

    Canvas canvas{.id = command.id,
                  .name = std::move(*parsed),
                  .role = canvas_roles::Vertical{},
                  .resolution = command.resolution,
                  .fps = command.fps,
                  .reference_height_px = command.resolution.height,
                  .presence = CanvasPresence::active,
                  .program = program_bindings::FollowMain{}};
    state.canvases.insert_or_assign(command.id, share(std::move(canvas)));

    CommandApplied applied;
    applied.events.emplace_back(NodeCreatedEvent{command.id});
    applied.events.emplace_back(CanvasChangedEvent{command.id});
    applied.inverse.emplace_back(commands::RemoveCanvas{command.id});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetCanvasPresence&& command, const Clock&) {
    const Canvas* held = TRY(find_canvas(state, command.canvas));
    if (is_main(*held)) {
        return std::unexpected(command_errors::MainCanvasFixed{});
    }
    Canvas* canvas = edit_record(state.canvases, command.canvas);
    const CanvasPresence old = std::exchange(canvas->presence, command.presence);

    CommandApplied applied;
    applied.events.emplace_back(CanvasChangedEvent{command.canvas});
    applied.inverse.emplace_back(
        commands::SetCanvasPresence{.canvas = command.canvas, .presence = old});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetCanvasProgram&& command, const Clock&) {
    if (const auto* pinned = std::get_if<program_bindings::Pinned>(&command.program)) {
        if (!state.scenes.contains(pinned->scene)) {
            return std::unexpected(command_errors::UnknownNode{pinned->scene});
        }
    }
    const Canvas* held = TRY(find_canvas(state, command.canvas));
    if (is_main(*held)) {
        return std::unexpected(command_errors::MainCanvasFixed{});
    }
    Canvas* canvas = edit_record(state.canvases, command.canvas);
    ProgramBinding old = std::exchange(canvas->program, std::move(command.program));

    CommandApplied applied;
    applied.events.emplace_back(CanvasChangedEvent{command.canvas});
    if (const auto on_air = canvas_program_scene(state, command.canvas)) {
        applied.events.emplace_back(ProgramChangedEvent{command.canvas, *on_air});
    }
    applied.inverse.emplace_back(
        commands::SetCanvasProgram{.canvas = command.canvas, .program = std::move(old)});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::RemoveCanvas&& command, const Clock&) {
    const Canvas before = *TRY(find_canvas(state, command.id));
    if (is_main(before)) {
        return std::unexpected(command_errors::MainCanvasFixed{});
    }
    std::vector<Uuid> shown_on;
    for (const auto& [id, scene] : state.scenes) {
        if (scene->layouts.contains(command.id)) {
            shown_on.push_back(id);
        }
    }
    std::vector<std::pair<Uuid, SceneLayout>> removed;
    for (const Uuid& id : shown_on) {
        Scene* scene = TRY(scene_mut(state, id));
        auto layout = scene->layouts.extract(command.id);
        removed.emplace_back(id, std::move(layout.mapped()));
    }
    state.canvases.remove(command.id);
    state.program.remove(command.id);

    CommandApplied applied;
    applied.events.emplace_back(NodeDeletedEvent{command.id});
    applied.events.emplace_back(CanvasChangedEvent{command.id});
    applied.inverse.emplace_back(
        commands::RestoreCanvasNode{.canvas = before, .layouts = std::move(removed)});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::RestoreCanvasNode&& command, const Clock&) {
    const Uuid id = command.canvas.id;
    if (node_kind(state, id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{id});
    }
    // What add_canvas promised still holds when it is redone after other edits.
    TRY(check_name_free(state, namespaces::Canvases{}, command.canvas.name, std::nullopt));
    if (std::holds_alternative<canvas_roles::Vertical>(command.canvas.role) &&
        vertical_canvas(state) != nullptr) {
        return std::unexpected(command_errors::CanvasExists{});
    }
    state.canvases.insert_or_assign(id, share(std::move(command.canvas)));
    for (auto& [scene_id, layout] : command.layouts) {
        Scene* scene = TRY(scene_mut(state, scene_id));
        scene->layouts.insert_or_assign(id, std::move(layout));
    }

    CommandApplied applied;
    applied.events.emplace_back(NodeCreatedEvent{id});
    applied.events.emplace_back(CanvasChangedEvent{id});
    applied.inverse.emplace_back(commands::RemoveCanvas{id});
    return applied;
}

CommandOutcome apply(ModelState& state, commands::RestoreCanvas&& command, const Clock&) {
    const Uuid id = command.canvas.id;
    const Canvas before = *TRY(find_canvas(state, id));
    TRY(check_name_free(state, namespaces::Canvases{}, command.canvas.name, id));

    CommandApplied applied;
    std::vector<std::pair<Uuid, Placement>> previous;
    for (auto& [item_id, placement] : command.placements) {
        const auto found = scene_item_lookup(state, item_id);
        if (!found) {
            return std::unexpected(command_errors::UnknownNode{item_id});
        }
        Item* item = TRY(item_at(state, found->location));
        previous.emplace_back(item_id, std::exchange(item->placement, std::move(placement)));
        applied.events.emplace_back(ItemTransformChangedEvent{item_id});
    }
    state.canvases.insert_or_assign(id, share(std::move(command.canvas)));
    applied.events.emplace_back(CanvasChangedEvent{id});
    applied.inverse.emplace_back(
        commands::RestoreCanvas{.canvas = before, .placements = std::move(previous)});
    return applied;
}

}  // namespace tandra::command_handlers
