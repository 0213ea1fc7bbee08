#pragma once
// One frame of one canvas: a clock tick, which moves everything that moves with time before
// drawing, or a re-render of what the last tick prepared. The phases run in a fixed order, each
// timed under its label; the canvas is then laid out and drawn, and the frame comes back with
// its recorded work for the caller to submit.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "gpu/owned.h"
#include "model/state/model_state.h"
#include "render/card/textures/gpu_picture.h"
#include "render/composition/quads/draw_layer_quads.h"
#include "render/composition/scenes/scene_groups.h"
#include "render/frame/canvas_state/canvas_layer_state.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/frame/frame_pass/phase_times.h"
#include "render/frame/frame_pass/scene_draw_times.h"
#include "render/frame/frames/frame_result.h"
#include "render/frame/frames/frame_road.h"
#include "render/frame/timing/frame_timing.h"
#include "render/passes/transitions/running_transition.h"

namespace tandra::render {

enum class RenderKind : uint8_t { Program = 0, OnAir = 1, OffAir = 2 };

// Program with an empty on-air list; on-air when it names `scene` or a screenshot is being
// taken; off-air otherwise.
RenderKind render_kind(std::span<const Uuid> on_air, const Uuid& scene, bool screenshot_active);

struct CanvasFormat {
    double fps = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    friend bool operator==(const CanvasFormat&, const CanvasFormat&) = default;
};

// What the renderer keeps for the frame pass from call to call.
struct FramePassState {
    std::optional<int64_t> snapshot_time_ms;  // the instant every text of a frame sees
    bool in_program_render = false;
    bool screenshot_active = false;
    int64_t frame_time_ms = 0;  // of the last tick
    uint64_t tick_count = 0;
    uint64_t frames = 0;
    std::vector<Uuid> on_air_scenes;
    std::optional<CanvasFormat> program_canvas_format;
    std::optional<std::pair<Uuid, Uuid>> second_output;  // a further canvas and its scene
    uint64_t oom_count_seen = 0;
    PhaseTimes phase_times;
    SceneDrawTimes scene_draw_times;  // by "draw: " and the scene's name
    CoverRecords covers;
    // Per canvas: the items drawn through their own pictures, kept from frame to frame.
    CanvasLayerState layer_state;
    // The layer state's keys when the last call started, and the fault gate's count of cache
    // releases as of then: a release since lets go of what the layer state holds.
    LayerStateKeys frame_start_keys;
    uint64_t cache_releases_seen = 0;
    // The transition running on each canvas, by canvas id, and the scene each canvas drew last
    // with its program.
    CanvasTransitions transitions;
    ProgramChanges program_changes;
    // What each dynamic source shows, rebuilt every tick.
    DynamicPicks dynamic_picks;
    // When sources came into view, the text reveals and the effect tables, kept tick to tick.
    FrameTiming timing;
    // Told when a source comes onto or leaves the main program output.
    RandomPickHooks random_pick;
    // The wall clock in Unix milliseconds (0 before 1970).
    std::function<int64_t()> wall_ms;
};

struct RenderedFrame {
    GpuPicture picture;
    gpu::Owned<WGPUCommandEncoder> encoder;  // the frame's recorded work, not submitted
    FrameResult result;
    CountMap counts;  // merged from the scenes drawn
    uint64_t nested_scenes = 0;
};

struct FrameRequest {
    std::optional<Uuid> canvas;  // none: the collection's main canvas
    Uuid scene;
    std::vector<Uuid> on_air;  // empty, or the one scene on air
    uint32_t width = 0;
    uint32_t height = 0;
    std::optional<int64_t> frame_time_ms;
    bool tick = false;
};

// The thread's time override while a frame pass runs (nested passes see the outer one's time).
std::optional<int64_t> frame_time_override();

RenderResult<RenderedFrame> render_with_frame_time(FrameRoad& road, FramePassState& state,
                                                   FramePhases& phases, const ModelState& snapshot,
                                                   const FrameRequest& request);

}  // namespace tandra::render
