#pragma once
// The phases of a frame that other parts of the renderer fill in: the canvas's program state and
// stingers, shown sources and effect tables, source pictures, text pictures, live sources,
// ambient colours and filters, and the canvas layout. Each is a call here with a do-nothing
// default, so the frame pass runs them in their order while they are built one by one.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/layout/laid_out_scene.h"
#include "render/quads/layer_coverage.h"
#include "render/quads/quad_batches.h"
#include "render/scenes/scene_groups.h"

namespace tandra::render {

// A canvas laid out for one frame: the scene's layers with the picture each one draws, and the
// scenes nested in it, each before any scene that shows it.
struct CanvasLayout {
    LaidOutScene scene;
    std::vector<LayerDrawEntry> entries;
    std::vector<EntryPicture> pictures;  // with the entries
    std::vector<SceneGroup> nested;
};

class FramePhases {
  public:
    virtual ~FramePhases() = default;

    // Brings the canvas's running transition and its stingers to `scene` at `time_ms`.
    virtual void advance_canvas_program(const ModelState&, const Uuid& /*canvas*/,
                                        const Uuid& /*scene*/, int64_t /*time_ms*/) {}
    virtual void recompute_dynamic_picks(const ModelState&) {}
    virtual void run_stinger_players(int64_t /*time_ms*/) {}
    virtual void track_shown_sources(const ModelState&, const Uuid& /*canvas*/,
                                     const Uuid& /*scene*/, int64_t /*time_ms*/) {}
    virtual void update_effect_tables(const ModelState&, int64_t /*time_ms*/,
                                      bool /*main_program*/) {}
    virtual void prepare_pictures(const ModelState&, const Uuid& /*scene*/) {}
    virtual void text_pictures(const ModelState&, const Uuid& /*scene*/) {}
    virtual void compose_live_sources(const ModelState&, const Uuid& /*scene*/,
                                      int64_t /*time_ms*/) {}
    virtual void ambient_state(const ModelState&) {}
    virtual void filters(const ModelState&) {}
    virtual void sample_ambient_sources(const ModelState&) {}
    virtual void sample_ambient_scenes(const ModelState&) {}

    // The canvas showing `scene` at `time_ms`; none when it can't be laid out.
    virtual std::optional<CanvasLayout> lay_out_canvas(const ModelState&, const Uuid& /*canvas*/,
                                                       const Uuid& /*scene*/,
                                                       int64_t /*time_ms*/) {
        return CanvasLayout{};
    }
};

}  // namespace tandra::render
