#include "render/frame/program/program_frame_layout.h"

#include <algorithm>
#include <limits>

namespace tandra::clock {

std::optional<ProgramFrameLayout> program_frame_layout(render::FramePhases& phases,
                                                       const ModelState& state, const Uuid& canvas,
                                                       const Uuid& scene, int64_t time_ms,
                                                       const render::CanvasLayerState& layer_state,
                                                       uint32_t width, uint32_t height) {
    const std::optional<render::CanvasLayout> layout =
        phases.lay_out_canvas_with_state(state, canvas, scene, time_ms, layer_state);
    const std::optional<render::SceneGroups> groups =
        layout ? render::scene_groups(*layout, scene, scene) : std::nullopt;
    if (!groups) {
        return std::nullopt;
    }
    ProgramFrameLayout out;
    out.width = width;
    out.height = height;
    // Layout units are heights of the canvas: one unit is the picture's height in pixels.
    const double pixels = height;
    const std::vector<render::PlacedLayer>& layers = groups->top.layout.layers;
    for (const render::ItemSpan& span : groups->top.item_spans) {
        LaidOutItem item{span.item, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()};
        for (uint64_t i = span.first; i < span.end && i < layers.size(); ++i) {
            for (const render::LayoutPoint& corner : layers[i].corners) {
                item.left = std::min(item.left, corner[0] * pixels);
                item.top = std::min(item.top, corner[1] * pixels);
                item.right = std::max(item.right, corner[0] * pixels);
                item.bottom = std::max(item.bottom, corner[1] * pixels);
            }
        }
        if (item.left <= item.right) {  // an item that produced no layer has no place
            out.items.push_back(item);
        }
    }
    return out;
}

}  // namespace tandra::clock
