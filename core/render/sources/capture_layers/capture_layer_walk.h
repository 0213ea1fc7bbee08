#pragma once
// The capture layers a laid-out scene shows on the canvas, nested scenes included: each camera,
// game, window or display capture layer (or a layer of a source that shows one) with its corners
// on the canvas and the regions it is clipped to (the quads of the nested scenes it is drawn
// through and their canvases, and the quads of the layers it is clipped to), and whether it hides
// what lies under it.

#include <optional>
#include <vector>

#include "model/state/model_state.h"
#include "render/composition/scenes/scene_groups.h"
#include "render/sources/capture_layers/capture_layers.h"

namespace tandra::render {

// An affine map of the plane: x' = x[0] x + y[0] y + offset[0], y' = x[1] x + y[1] y + offset[1].
struct SceneMap {
    CanvasPoint x{1, 0};
    CanvasPoint y{0, 1};
    CanvasPoint offset{0, 0};
    CanvasPoint operator()(CanvasPoint p) const {
        return {x[0] * p[0] + y[0] * p[1] + offset[0], x[1] * p[0] + y[1] * p[1] + offset[1]};
    }
    // This map after `inner`.
    SceneMap after(const SceneMap& inner) const {
        return {{x[0] * inner.x[0] + y[0] * inner.x[1], x[1] * inner.x[0] + y[1] * inner.x[1]},
                {x[0] * inner.y[0] + y[0] * inner.y[1], x[1] * inner.y[0] + y[1] * inner.y[1]},
                (*this)(inner.offset)};
    }
};

// The nested scene's group of that id; none when the scene was not laid out with them.
const SceneGroup* nested_group(const SceneGroups& groups, const Uuid& scene);

// Where the points of the scene that layer `index` of `holder` shows (in that scene's heights)
// land in `holder`'s own units: its content rectangle (the crop, or the crop override) stretched
// over the layer's frame. None for a degenerate frame, content or scene.
std::optional<SceneMap> nested_scene_map(const SceneGroup& holder, size_t index,
                                         const SceneGroup& inner);

// Appends, in drawing order, a capture layer for every capture layer of `groups`' top scene and
// of the scenes nested in it, up to 32 levels down, and for every other layer that hides what is
// under it (not shown as a capture). Layers at an opacity of 0.001 or less (their own times the
// scenes' they are drawn through) are passed over; a layer covers at an opacity of 0.999 or more,
// blended normally, and with a look only when its shape is a plain rectangle; a layer that is no
// capture covers only with a picture the renderer found opaque or as a plain colour without
// filters.
void collect_capture_layers(std::vector<CaptureLayer>& out, const SceneGroups& groups,
                            const ModelState& model);

}  // namespace tandra::render
