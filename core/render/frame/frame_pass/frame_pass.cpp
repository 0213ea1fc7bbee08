#include "render/frame/frame_pass/frame_pass.h"

#include <algorithm>
#include <chrono>
#include <variant>
#include <vector>

#include "model/state/model_queries.h"
#include "render/composition/scenes/draw_scene_picture.h"
#include "render/frame/frame_pass/live_start_check.h"
#include "render/lettering/text/text_reveal.h"
#include "render/passes/filter_params/filter_tables.h"

namespace tandra::render {
namespace {

thread_local std::optional<int64_t> time_override;

constexpr std::string_view no_main_canvas = "the collection has no Main canvas";

int64_t system_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::max<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count(),
                             0);
}

int64_t wall_now(const FramePassState& state) {
    return state.wall_ms ? std::max<int64_t>(state.wall_ms(), 0) : system_ms();
}

// Every scene a transition involves: those it comes from (an interrupted one's too), then its
// own target.
void transition_scenes(const RunningTransition& transition, std::vector<Uuid>& scenes) {
    if (const auto* scene = std::get_if<Uuid>(&transition.from)) {
        scenes.push_back(*scene);
    } else if (const auto& earlier = std::get<1>(transition.from)) {
        transition_scenes(*earlier, scenes);
    }
    scenes.push_back(transition.to);
}

PicturesFrame pictures_frame(const FramePassState& state, const Uuid& scene, int64_t time_ms) {
    PicturesFrame frame{scene,
                        {scene, state.on_air_scenes, {}, state.second_output},
                        time_ms,
                        wall_now(state),
                        state.screenshot_active};
    for (const auto& [canvas, transition] : state.transitions) {
        TransitionScenes& involved = frame.views.transitions.emplace_back(canvas);
        transition_scenes(transition, involved.scenes);
    }
    return frame;
}

// Times one phase under its label.
template <typename Phase>
void timed(FramePassState& state, std::string_view label, PhaseTimes::Clock::time_point& start,
           Phase phase) {
    phase();
    const auto end = PhaseTimes::Clock::now();
    state.phase_times.add(label, start, end);
    start = end;
}

// The filters read the effect tables of the tick on the thread that draws it.
void install_effect_tables(const EffectTables& tables) {
    DevelopRuns runs;
    for (const auto& [filter, timing] : tables.develop) {
        runs[filter] = DevelopRun{timing.start_ms, timing.duration_ms};
    }
    install_develop_runs(std::move(runs));
    install_develop_waiting(
        DevelopWaiting(tables.develop_holds.begin(), tables.develop_holds.end()));
    install_tube_lit_at(TubeLitAt(tables.light_up.begin(), tables.light_up.end()));
    // A scroll restarts when its source is shown again: the shown time is its stamp.
    ScrollStamps stamps;
    for (const auto& [filter, shown_at] : tables.scroll_starts) {
        if (shown_at) {
            stamps[filter] = static_cast<uint64_t>(*shown_at);
        }
    }
    install_scroll_stamps(std::move(stamps));
}

// The sources that came into view on this canvas since its last tick.
void track_frame_sources(FramePassState& state, FramePhases& phases, const ModelState& snapshot,
                         const RenderKey& key, const Uuid& scene, int64_t frame_time_ms) {
    IdSet visible;
    for (const Uuid& id : phases.visible_sources(snapshot, key.canvas, scene, wall_now(state))) {
        visible.insert(id);
    }
    track_shown_sources(
        state.timing.shown, key, visible, source_counter_maxima(snapshot), frame_time_ms,
        [&](const Uuid& id) { return snapshot.sources.find(id) != nullptr; }, state.random_pick);
}

// The tube borders' flash starts and the text reveals (main program render only), then
// the effect tables of the frame.
void update_frame_effects(FramePassState& state, FramePhases& phases, const ModelState& snapshot,
                          const Uuid& canvas, const Uuid& scene, int64_t frame_time_ms,
                          bool main_program) {
    if (main_program) {
        state.timing.layer_flash_starts =
            layer_flash_starts(state.timing.layer_flash_starts, any_flickering_tube(snapshot),
                               lit_tube_borders(snapshot, canvas, scene), frame_time_ms);
        const Canvas* main = main_canvas(snapshot);
        const uint32_t height = main ? main->reference_height_px : 1080;
        const TextRevealReaders readers{
            [](const Source& source) { return text_reveal_rule(source); },
            [&](const Source& source) { return phases.text_box_text(snapshot, source, height); }};
        update_text_reveals(state.timing, snapshot, frame_time_ms, readers);
    }
    hold_develops_until_decoded(
        state.timing.shown, snapshot, frame_time_ms,
        [&](const Source& image) { return phases.picture_decoded(snapshot, image); });
    state.timing.tables = effect_tables(timed_filters(snapshot, frame_time_ms), state.timing.shown);
    install_effect_tables(state.timing.tables);
}

// The draw mode of a scene follows the render kind: a program draw makes missing item state,
// an on-air draw uses what there is, an off-air draw shows no item pictures.
SceneDrawMode scene_mode(RenderKind kind) {
    return static_cast<SceneDrawMode>(static_cast<uint8_t>(kind));
}

// The frame's picture: through the canvas's running transition in a program render, else the
// scene with every scene nested in it drawn first, into the "program" picture at the output size.
RenderResult<RenderedFrame> draw_canvas(FrameRoad& road, FramePassState& state, FramePhases& phases,
                                        const ModelState& snapshot, const CanvasLayout& layout,
                                        const Uuid& canvas, const Uuid& scene, RenderKind kind,
                                        uint32_t width, uint32_t height, DrawContext& context,
                                        bool& drawn_directly) {
    const gpu::Procs& procs = road.device.procs();
    WGPUCommandEncoderDescriptor descriptor{};
    descriptor.label = {"frame", 5};
    RenderedFrame frame;
    frame.encoder = gpu::Owned(procs.DeviceCreateCommandEncoder(road.device.raw(), &descriptor),
                               procs.CommandEncoderRelease);
    // A nested scene that shows a live source still starting keeps its item spans out until
    // the source shows something.
    auto starting = [&](const Uuid& nested) {
        return nested_scene_waits_for_live_source(phases, snapshot, canvas, nested,
                                                  wall_now(state));
    };
    TimedSceneServices services(phases.scene_services(), snapshot, state.scene_draw_times,
                                starting);
    const SceneDrawOptions options{canvas, scene_mode(kind), &state.layer_state, &services};
    // A failed draw leaves the layer state as it was before the frame.
    CanvasLayerState before = state.layer_state;
    auto restored = [&](RenderError error) {
        state.layer_state = std::move(before);
        return std::unexpected(std::move(error));
    };
    const auto running = state.transitions.find(canvas);
    drawn_directly = !(kind == RenderKind::Program && running != state.transitions.end());
    if (!drawn_directly) {
        const RunningTransition transition = running->second;
        TransitionDraw draw{road,
                            state.covers,
                            frame.encoder.get(),
                            context,
                            options,
                            [&](const Uuid& id) { return scene_groups(layout, scene, id); },
                            [&](const Uuid& id) { return snapshot.scenes.find(id) != nullptr; },
                            phases.transition_services(),
                            state.frame_time_ms};  // the last tick's, for every picture
        auto drawn = draw_transition(draw, transition, width, height);
        if (!drawn) {
            return restored(std::move(drawn.error()));
        }
        frame.picture = std::move(*drawn);
    } else {
        std::optional<SceneGroups> groups = scene_groups(layout, scene, scene);
        auto drawn = draw_scene_picture(road, state.covers, frame.encoder.get(), std::move(*groups),
                                        width, height, context, options);
        if (!drawn) {
            return restored(std::move(drawn.error()));
        }
        frame.picture = std::move(*drawn);
    }
    if (kind == RenderKind::Program) {
        keep_seen_items(state.layer_state, canvas, context.seen_items);
    }
    frame.result.layers = context.layers_drawn;
    frame.result.width = width;
    frame.result.height = height;
    frame.result.lighting = context.lighting;
    frame.counts = std::move(context.counts);
    frame.nested_scenes = context.nested_drawn;
    return frame;
}

RenderResult<RenderedFrame> render_frame(FrameRoad& road, FramePassState& state,
                                         FramePhases& phases, const ModelState& given,
                                         const FrameRequest& request) {
    if (auto lost = road.health.loss_reason()) {
        return render_failure(RenderError::Kind::DeviceLost, *lost);
    }
    const uint64_t groups_before = road.bind_group_count;
    state.oom_count_seen = road.health.out_of_memory();
    road.drop_caches_requested = false;
    // The read-back step let the caches go since the last call (the card ran short of memory):
    // the layer state drops the records that call made and the pictures of the others.
    if (road.gate.cache_releases != state.cache_releases_seen) {
        state.cache_releases_seen = road.gate.cache_releases;
        release_layer_pictures(state.layer_state, state.frame_start_keys);
    }
    collect_layer_state_keys(state.layer_state, state.frame_start_keys);
    if (request.tick) {
        ++state.frames;
        phases.recompute_dynamic_picks(given, state.dynamic_picks);
    }
    // Every later step reads the snapshot with the dynamic sources showing their picks.
    const std::optional<ModelState> picked = phases.apply_dynamic_picks(given, state.dynamic_picks);
    const ModelState& snapshot = picked ? *picked : given;
    const RenderKind kind = render_kind(request.on_air, request.scene, state.screenshot_active);
    const Canvas* canvas = nullptr;
    if (request.canvas) {
        if (const auto* found = snapshot.canvases.find(*request.canvas)) {
            canvas = found->get();
        }
    } else {
        canvas = main_canvas(snapshot);
    }
    if (canvas == nullptr) {
        return render_failure(RenderError::Kind::NoMainCanvas, std::string(no_main_canvas));
    }
    const Uuid canvas_id = canvas->id;
    const bool main_program = request.tick && kind == RenderKind::Program && !request.canvas;

    int64_t draw_time = 0;
    auto start = PhaseTimes::Clock::now();
    if (!request.tick) {
        draw_time = request.frame_time_ms.value_or(state.frame_time_ms);
        if (kind == RenderKind::Program) {
            phases.advance_canvas_program(snapshot, state.program_changes, state.transitions,
                                          canvas_id, request.scene, draw_time);
        }
    } else {
        state.on_air_scenes = request.on_air;
        draw_time = request.frame_time_ms.value_or(wall_now(state));
        state.frame_time_ms = draw_time;
        ++state.tick_count;
        // Animated settings are read at the tick's time on this thread, also by the re-renders
        // that follow.
        set_render_clock(draw_time);
        if (main_program) {
            const Rational fps = canvas->fps;
            state.program_canvas_format =
                CanvasFormat{static_cast<double>(fps.num) / (fps.den == 0 ? 1 : fps.den),
                             canvas->resolution.width, canvas->resolution.height};
        }
        if (kind == RenderKind::Program) {
            phases.advance_canvas_program(snapshot, state.program_changes, state.transitions,
                                          canvas_id, request.scene, draw_time);
            if (state.second_output && state.second_output->first != canvas_id) {
                phases.advance_canvas_program(snapshot, state.program_changes, state.transitions,
                                              state.second_output->first,
                                              state.second_output->second, draw_time);
            }
            phases.run_stinger_players(snapshot, state.transitions, draw_time);
        }
        track_frame_sources(state, phases, snapshot, {canvas_id, main_program}, request.scene,
                            draw_time);
        update_frame_effects(state, phases, snapshot, canvas_id, request.scene, draw_time,
                             main_program);
        start = PhaseTimes::Clock::now();
        timed(state, "images", start, [&] {
            phases.prepare_pictures(snapshot, pictures_frame(state, request.scene, draw_time));
        });
        timed(state, "text and color effects input", start,
              [&] { phases.text_pictures(snapshot, request.scene); });
        timed(state, "live sources", start, [&] {
            phases.compose_live_sources(
                snapshot, request.scene, draw_time,
                main_program ? SourcePassOf::program : SourcePassOf::picture_apart);
        });
        timed(state, "ambient", start, [&] { phases.ambient_state(snapshot); });
        timed(state, "filters", start, [&] { phases.filters(snapshot); });
        timed(state, "ambient", start, [&] { phases.sample_ambient_sources(snapshot); });
    }

    // The tail: lay out, draw, and on the main program tick sample the scenes' colours.
    if (main_program) {
        keep_canvases(
            state.layer_state, canvas_id,
            state.second_output ? std::optional(state.second_output->first) : std::nullopt);
    }
    const CanvasLayerState layout_state = kind == RenderKind::OffAir
                                              ? CanvasLayerState{}
                                              : canvas_entries(state.layer_state, canvas_id);
    std::optional<CanvasLayout> layout = phases.lay_out_canvas_with_state(
        snapshot, canvas_id, request.scene, draw_time, layout_state);
    if (!layout) {
        return render_failure(RenderError::Kind::NoMainCanvas, std::string(no_main_canvas));
    }
    {
        const auto end = PhaseTimes::Clock::now();
        state.phase_times.add("layout", start, end);
        start = end;
    }
    DrawContext context;
    bool drawn_directly = false;
    RenderedFrame frame =
        TRY(draw_canvas(road, state, phases, snapshot, *layout, canvas_id, request.scene, kind,
                        request.width, request.height, context, drawn_directly));
    {
        const auto end = PhaseTimes::Clock::now();
        state.phase_times.add("draw", start, end);
        start = end;
    }
    if (main_program) {
        timed(state, "ambient", start, [&] {
            phases.sample_ambient_scenes_drawn(snapshot, context,
                                               drawn_directly ? &frame.picture : nullptr,
                                               request.scene, frame.encoder.get());
        });
    }
    frame.result.bind_groups = road.bind_group_count - groups_before;
    phases.frame_drawn(snapshot);
    return frame;
}

}  // namespace

std::optional<SceneGroups> scene_groups(const CanvasLayout& layout, const Uuid& drawn,
                                        const Uuid& scene) {
    if (auto found = layout.scenes.find(scene); found != layout.scenes.end()) {
        return found->second;
    }
    if (scene != drawn) {
        return std::nullopt;
    }
    SceneGroups groups;
    groups.top.scene = drawn;
    groups.top.layout = layout.scene;
    groups.top.entries = layout.entries;
    groups.top.pictures.resize(layout.scene.layers.size());
    for (size_t i = 0; i < layout.entries.size() && i < layout.pictures.size(); ++i) {
        if (layout.entries[i].layer < groups.top.pictures.size()) {
            groups.top.pictures[layout.entries[i].layer] = layout.pictures[i];
        }
    }
    groups.nested = layout.nested;
    return groups;
}

RenderKind render_kind(std::span<const Uuid> on_air, const Uuid& scene, bool screenshot_active) {
    if (on_air.empty()) {
        return RenderKind::Program;
    }
    return on_air.front() == scene || screenshot_active ? RenderKind::OnAir : RenderKind::OffAir;
}

std::optional<int64_t> frame_time_override() {
    return time_override;
}

RenderResult<RenderedFrame> render_with_frame_time(FrameRoad& road, FramePassState& state,
                                                   FramePhases& phases, const ModelState& snapshot,
                                                   const FrameRequest& request) {
    const bool was_program = state.in_program_render;
    state.in_program_render = request.on_air.empty();
    if (request.tick || !state.snapshot_time_ms) {
        state.snapshot_time_ms = time_override ? *time_override : wall_now(state);
    }
    phases.set_timing(&state.timing);
    const std::optional<int64_t> outer = std::exchange(time_override, state.snapshot_time_ms);
    RenderResult<RenderedFrame> frame = render_frame(road, state, phases, snapshot, request);
    time_override = outer;
    state.in_program_render = was_program;
    return frame;
}

}  // namespace tandra::render
