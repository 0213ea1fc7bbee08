#pragma once
// The phases of a frame that other parts of the renderer fill in: the canvas's program state and
// stingers, shown sources and effect tables, source pictures, text pictures, live sources,
// ambient colours and filters, and the canvas layout. Each is a call here with a do-nothing
// default, so the frame pass runs them in their order while they are built one by one.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/uuid.h"
#include "model/records/values/property_bag.h"
#include "model/state/model_state.h"
#include "render/composition/layout/laid_out_scene.h"
#include "render/composition/quads/layer_coverage.h"
#include "render/composition/quads/quad_batches.h"
#include "render/composition/scenes/draw_context.h"
#include "render/composition/scenes/scene_groups.h"
#include "render/composition/scenes/scene_services.h"
#include "render/frame/canvas_state/canvas_layer_state.h"
#include "render/frame/dynamic_picks/dynamic_picks.h"
#include "render/frame/frame_pass/source_pass_of.h"
#include "render/frame/timing/frame_timing.h"
#include "render/images/picture_wants/frame_sources_now.h"
#include "render/passes/transitions/draw_transition.h"
#include "render/passes/transitions/program_changes.h"
#include "render/sources/live/live_queries.h"

namespace tandra::render {

// A canvas laid out for one frame: the scene's layers with the picture each one draws, and the
// scenes nested in it, each before any scene that shows it.
struct CanvasLayout {
    LaidOutScene scene;
    std::vector<LayerDrawEntry> entries;
    std::vector<EntryPicture> pictures;  // with the entries
    std::vector<SceneGroup> nested;
    // Scenes laid out on the canvas whole, by id: the sides of a running transition, or the
    // drawn scene itself with its filters, item spans and counts (then the fields above are
    // not read).
    std::unordered_map<Uuid, SceneGroups, UuidHash> scenes;
};

// The scene groups of `scene` on the laid-out canvas; none when the layout has no such scene.
std::optional<SceneGroups> scene_groups(const CanvasLayout& layout, const Uuid& drawn,
                                        const Uuid& scene);

// The transition running on each canvas, by canvas id, kept by the frame state.
using CanvasTransitions = std::unordered_map<Uuid, RunningTransition, UuidHash>;

// What the "images" phase is told of a clock tick: the views the frame shows and its instants.
struct PicturesFrame {
    Uuid scene;
    FrameViews views;
    int64_t frame_time_ms = 0;  // the frame's time, Unix ms
    int64_t wall_ms = 0;        // the wall clock, Unix ms
    bool screenshot = false;
};

class FramePhases {
  public:
    virtual ~FramePhases() = default;

    // Brings the canvas's running transition and its stingers to `scene` at `time_ms`; the
    // frame state keeps the scene each canvas drew last and the transitions running.
    virtual void advance_canvas_program(const ModelState&, ProgramChanges& /*changes*/,
                                        CanvasTransitions& /*transitions*/, const Uuid& /*canvas*/,
                                        const Uuid& /*scene*/, int64_t /*time_ms*/) {}
    // The frame state keeps the picks from tick to tick.
    virtual void recompute_dynamic_picks(const ModelState&, DynamicPicks& /*picks*/) {}
    // The snapshot with every dynamic source showing its pick; none when it already does. The
    // rest of the frame reads it in place of the snapshot given.
    virtual std::optional<ModelState> apply_dynamic_picks(const ModelState&,
                                                          const DynamicPicks& /*picks*/) {
        return std::nullopt;
    }
    virtual void run_stinger_players(const ModelState&, CanvasTransitions& /*transitions*/,
                                     int64_t /*time_ms*/) {}
    // The sources visible in `scene` on `canvas` at the wall clock's `now_ms`: the shown-source
    // tracking compares them with the last frame's.
    virtual std::vector<Uuid> visible_sources(const ModelState&, const Uuid& /*canvas*/,
                                              const Uuid& /*scene*/, int64_t /*now_ms*/) {
        return {};
    }
    // The renderer's live records, for the scene draw's check of live sources still starting;
    // none: no source counts as starting.
    virtual const LiveRecords* live_records() { return nullptr; }
    // Whether an image source's picture is decoded, or its read failed: a develop on it starts
    // only then. By default every picture counts as there.
    virtual bool picture_decoded(const ModelState&, const Source& /*image*/) { return true; }
    // A text source's text as the frame shows it, against the main canvas's reference height;
    // by default its "text" setting.
    virtual std::string text_box_text(const ModelState&, const Source& source,
                                      uint32_t /*reference_height*/) {
        return std::string(text_property(source.props, "text").value_or(""));
    }
    virtual void prepare_pictures(const ModelState&, const PicturesFrame&) {}
    virtual void text_pictures(const ModelState&, const Uuid& /*scene*/) {}
    virtual void compose_live_sources(const ModelState&, const Uuid& /*scene*/, int64_t /*time_ms*/,
                                      SourcePassOf /*pass*/) {}
    virtual void ambient_state(const ModelState&) {}
    virtual void filters(const ModelState&) {}
    virtual void sample_ambient_sources(const ModelState&) {}
    virtual void sample_ambient_scenes(const ModelState&) {}
    // The same, reusing the nested scenes the frame drew and, when the asked `scene` was drawn
    // directly (no transition), the frame's own picture; what it draws from them goes into the
    // frame's own commands (`encoder`, not submitted yet).
    virtual void sample_ambient_scenes_drawn(const ModelState& snapshot, const DrawContext&,
                                             const GpuPicture* /*frame*/, const Uuid& /*scene*/,
                                             WGPUCommandEncoder /*encoder*/) {
        sample_ambient_scenes(snapshot);
    }

    // The canvas showing `scene` at `time_ms`; none when it can't be laid out.
    virtual std::optional<CanvasLayout> lay_out_canvas(const ModelState&, const Uuid& /*canvas*/,
                                                       const Uuid& /*scene*/, int64_t /*time_ms*/) {
        return CanvasLayout{};
    }
    // The same with the canvas's layer state (empty off air), for a layout that reads it.
    virtual std::optional<CanvasLayout> lay_out_canvas_with_state(
        const ModelState& snapshot, const Uuid& canvas, const Uuid& scene, int64_t time_ms,
        const CanvasLayerState& /*layer_state*/) {
        return lay_out_canvas(snapshot, canvas, scene, time_ms);
    }

    // After a frame was drawn: the caches kept per filter let go of what the frame no longer
    // needs.
    virtual void frame_drawn(const ModelState&) {}

    // The renderer's first pending-work table as its live sources fill it: for each shown
    // source that took or has new pictures the program has not drawn yet (a web page that
    // painted), their count. Empty by default.
    virtual std::vector<uint32_t> pending_work() const { return {}; }
    // A source on show needs its step every tick, drawn or not (a web page's sound).
    virtual bool sources_step_every_tick() const { return false; }
    // The program was drawn with what the sources' last step took.
    virtual void program_drawn() {}

    // The frame pass's shown sources, text reveals and effect tables, as of the last tick; set
    // before the first phase runs, for the phases that read them.
    const FrameTiming* timing() const { return timing_; }
    void set_timing(const FrameTiming* timing) { timing_ = timing; }

    // What the scene and transition draws ask of the renderer; none: their stand-ins.
    virtual SceneServices* scene_services() { return nullptr; }
    virtual TransitionServices* transition_services() { return nullptr; }

  private:
    const FrameTiming* timing_ = nullptr;
};

}  // namespace tandra::render
