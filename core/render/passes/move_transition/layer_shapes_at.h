#pragma once
// A layer's outline at a moment, measured by the layout engine: its affine placement with its
// own motion applied, the shape that placement gives (narrowed to the visible window when the
// layer is cut to its box), the shape grown by what its look and filters draw around it, and
// clip regions moved along when a layer moves.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/records/sources/filter.h"
#include "model/records/layers/item.h"
#include "render/composition/layout_spine/layer_measure.h"
#include "render/passes/move_transition/layer_matching.h"

namespace tandra::render {

// The layer's affine placement at `time_ms` in a frame of `frame` layout units; none when it
// shows nothing that can be measured.
std::optional<LayerTransform> layer_affine_at(const LayoutContext& context, const Item& layer,
                                              LayoutVec frame, int64_t time_ms);

// Where the centre of the layer's picture lands at `time_ms` (origin + half of each axis); none
// when it shows nothing that can be measured.
std::optional<LayoutVec> layer_center(const LayoutContext& context, const Item& layer,
                                      LayoutVec frame, int64_t time_ms);

// The free transform without bounds that puts the layer's picture, shown with `placement` and
// `crop`, where it is: none when the layer is cut to its box (short of its whole picture), folded
// flat or mirrored, or leans more than 89 degrees.
std::optional<Transform> equivalent_free_transform(const LayoutContext& context, const Item& layer,
                                                   const Placement& placement, const CropPx& crop,
                                                   LayoutVec frame);

// The outline of that placement, with the given rounding and keep-inside amount; none for a
// layer with no width or height.
std::optional<LayerShape> layer_shape_at(const LayoutContext& context, const Item& layer,
                                         LayoutVec frame, int64_t time_ms,
                                         const std::optional<Look>& rounding, double keep_inside);

// Whether an enabled filter of the layer's content draws a GPU pass (the drawing decides).
using ContentHasPassFilter = std::function<bool(const Item&)>;

// The layer's own outline grown on every side by its border's width and glow, and by 128 pixels
// when its content has a pass filter; pixels turned into layout units by `canvas_scale` (pixels
// a layout unit).
std::optional<LayerShape> decorated_layer_shape(const LayoutContext& context, const Item& layer,
                                                LayoutVec frame, int64_t time_ms,
                                                double canvas_scale,
                                                const ContentHasPassFilter& has_pass_filter);

// The regions moved, turned and scaled as the layer goes from `old_layer`'s placement to
// `new_layer`'s; unchanged when no region has a shape or either placement can't be had or
// undone.
std::vector<ClipRegion> reexpress_clip_regions(const LayoutContext& context,
                                               const std::vector<ClipRegion>& regions,
                                               const Item& old_layer, const Item& new_layer,
                                               LayoutVec frame, int64_t time_ms);

}  // namespace tandra::render
