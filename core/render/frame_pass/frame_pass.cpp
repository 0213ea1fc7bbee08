#include "render/frame_pass/frame_pass.h"

#include <algorithm>
#include <chrono>

#include "model/state/model_queries.h"
#include "render/scenes/draw_scene_picture.h"

namespace tandra::render {
namespace {

thread_local std::optional<int64_t> time_override;

constexpr std::string_view no_main_canvas = "the collection has no Main canvas";

int64_t system_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::max<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count(), 0);
}

int64_t wall_now(const FramePassState& state) {
    return state.wall_ms ? std::max<int64_t>(state.wall_ms(), 0) : system_ms();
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

// The frame's picture: the scenes nested in the canvas's scene, then the scene itself into the
// "program" picture at the output size.
RenderResult<RenderedFrame> draw_canvas(FrameRoad& road, FramePassState& state,
                                        const CanvasLayout& layout, uint32_t width,
                                        uint32_t height, uint64_t groups_before) {
    SceneGroups groups;
    groups.top.layout = layout.scene;
    groups.top.entries = layout.entries;
    groups.top.pictures.resize(layout.scene.layers.size());
    for (size_t i = 0; i < layout.entries.size() && i < layout.pictures.size(); ++i) {
        if (layout.entries[i].layer < groups.top.pictures.size()) {
            groups.top.pictures[layout.entries[i].layer] = layout.pictures[i];
        }
    }
    groups.nested = layout.nested;
    const gpu::Procs& procs = road.device.procs();
    WGPUCommandEncoderDescriptor descriptor{};
    descriptor.label = {"frame", 5};
    RenderedFrame frame;
    frame.encoder = gpu::Owned(procs.DeviceCreateCommandEncoder(road.device.raw(), &descriptor),
                               procs.CommandEncoderRelease);
    DrawContext context;
    frame.picture = TRY(draw_scene_picture(road, state.covers, frame.encoder.get(),
                                           std::move(groups), width, height, context));
    frame.result.layers = context.layers_drawn;
    frame.result.bind_groups = road.bind_group_count - groups_before;
    frame.result.width = width;
    frame.result.height = height;
    return frame;
}

RenderResult<RenderedFrame> render_frame(FrameRoad& road, FramePassState& state,
                                         FramePhases& phases, const ModelState& snapshot,
                                         const FrameRequest& request) {
    if (auto lost = road.health.loss_reason()) {
        return render_failure(RenderError::Kind::DeviceLost, *lost);
    }
    const uint64_t groups_before = road.bind_group_count;
    state.oom_count_seen = road.health.out_of_memory();
    road.drop_caches_requested = false;
    if (request.tick) {
        ++state.frames;
        phases.recompute_dynamic_picks(snapshot);
    }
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
            phases.advance_canvas_program(snapshot, canvas_id, request.scene, draw_time);
        }
    } else {
        state.on_air_scenes = request.on_air;
        draw_time = request.frame_time_ms.value_or(wall_now(state));
        state.frame_time_ms = draw_time;
        ++state.tick_count;
        if (main_program) {
            const Rational fps = canvas->fps;
            state.program_canvas_format =
                CanvasFormat{static_cast<double>(fps.num) / (fps.den == 0 ? 1 : fps.den),
                             canvas->resolution.width, canvas->resolution.height};
        }
        if (kind == RenderKind::Program) {
            phases.advance_canvas_program(snapshot, canvas_id, request.scene, draw_time);
            if (state.second_output && state.second_output->first != canvas_id) {
                phases.advance_canvas_program(snapshot, state.second_output->first,
                                              state.second_output->second, draw_time);
            }
            phases.run_stinger_players(draw_time);
        }
        phases.track_shown_sources(snapshot, canvas_id, request.scene, draw_time);
        phases.update_effect_tables(snapshot, draw_time, main_program);
        start = PhaseTimes::Clock::now();
        timed(state, "images", start, [&] { phases.prepare_pictures(snapshot, request.scene); });
        timed(state, "text and color effects input", start,
              [&] { phases.text_pictures(snapshot, request.scene); });
        timed(state, "live sources", start,
              [&] { phases.compose_live_sources(snapshot, request.scene, draw_time); });
        timed(state, "ambient", start, [&] { phases.ambient_state(snapshot); });
        timed(state, "filters", start, [&] { phases.filters(snapshot); });
        timed(state, "ambient", start, [&] { phases.sample_ambient_sources(snapshot); });
    }

    // The tail: lay out, draw, and on the main program tick sample the scenes' colours.
    std::optional<CanvasLayout> layout =
        phases.lay_out_canvas(snapshot, canvas_id, request.scene, draw_time);
    if (!layout) {
        return render_failure(RenderError::Kind::NoMainCanvas, std::string(no_main_canvas));
    }
    {
        const auto end = PhaseTimes::Clock::now();
        state.phase_times.add("layout", start, end);
        start = end;
    }
    RenderedFrame frame =
        TRY(draw_canvas(road, state, *layout, request.width, request.height, groups_before));
    {
        const auto end = PhaseTimes::Clock::now();
        state.phase_times.add("draw", start, end);
        start = end;
    }
    if (main_program) {
        timed(state, "ambient", start, [&] { phases.sample_ambient_scenes(snapshot); });
    }
    frame.result.bind_groups = road.bind_group_count - groups_before;
    return frame;
}

}  // namespace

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
                                                   FramePhases& phases,
                                                   const ModelState& snapshot,
                                                   const FrameRequest& request) {
    const bool was_program = state.in_program_render;
    state.in_program_render = request.on_air.empty();
    if (request.tick || !state.snapshot_time_ms) {
        state.snapshot_time_ms = time_override ? *time_override : wall_now(state);
    }
    const std::optional<int64_t> outer = std::exchange(time_override, state.snapshot_time_ms);
    RenderResult<RenderedFrame> frame = render_frame(road, state, phases, snapshot, request);
    time_override = outer;
    state.in_program_render = was_program;
    return frame;
}

}  // namespace tandra::render
