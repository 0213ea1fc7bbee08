#pragma once
// A canvas frame laid out: the shown scene's layers as quads in drawing order (bottom first),
// and every scene nested in it laid out once, on its own canvas, before any scene showing it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "render/composition/layout/laid_out_scene.h"
#include "render/composition/layout_spine/layer_measure.h"

namespace tandra::render {

// One scene laid out: its quads, and per quad what it shows and which layer made it.
struct SceneLayoutResult {
    Uuid scene;
    LaidOutScene laid_out;
    std::vector<QuadContent> contents;  // with laid_out.layers
    std::vector<Uuid> items;            // with laid_out.layers
    LayoutVec frame{};                  // the scene's frame, in its own canvas's layout units
    // The size of the scene's picture in the target canvas's layout units.
    LayoutVec picture_size{};
};

// Layers whose pictures are still coming, counted by the reason.
using LoadingTally = std::map<std::string, uint64_t>;

struct CanvasFramePlan {
    std::vector<SceneLayoutResult> passes;  // nested scenes, each before those that show it
    SceneLayoutResult shown;
    LoadingTally loading;
    // The scene has no layout of its own on the target canvas and is drawn as its picture on the
    // main canvas, fitted into the middle.
    bool fitted = false;
};

// A moving layer as it stands at `time_ms` (placement, crop and opacity), its move done with;
// a layer without a move as it is.
Item layer_at(const Item& item, int64_t time_ms);

// Whether a layer is drawn at `time_ms`: its visibility, with a running show drawn only once its
// delay has passed and a running hide drawn until it ends.
bool layer_drawn_at(const Item& item, int64_t time_ms);

// The layers of `scene`'s layout for the context's drawing canvas, in a frame of `frame`;
// appends the scenes they show to `nested` and counts the loading ones.
SceneLayoutResult lay_out_scene(const LayoutContext& context, const Uuid& scene, LayoutVec frame,
                                LoadingTally& loading, std::vector<Uuid>& nested);

// The whole frame of `scene` on the context's target canvas.
CanvasFramePlan plan_canvas_frame(const LayoutContext& context, const Uuid& scene);

}  // namespace tandra::render
