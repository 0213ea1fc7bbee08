#pragma once
// The geometry of a copied layout: how positions, sizes and decorations measured in one canvas's
// frame are carried into another canvas, so that a layout copied to the vertical canvas starts
// out as the same picture, centred and fitted.

#include <cstdint>
#include <utility>

#include "base/uuid.h"
#include "model/records/scenes/canvas.h"
#include "model/records/scenes/frame_size.h"
#include "model/records/layers/item.h"
#include "model/state/model_state.h"

namespace tandra {

struct LayoutFrameMapping {
    FrameSize frame;  // the new layout's
    std::pair<double, double> source_centre;
    std::pair<double, double> target_centre;
    double position_scale = 1;  // s: offsets from the centre are multiplied by it
    double size_scale = 1;      // k: corner radii and border widths
    double source_unit = 1;     // g
    double target_unit = 1;     // f
    double pixel_ratio = 1;     // q: (ra * g) / (rb * f)
};

// From a layout framed `source_frame` on canvas `from` to canvas `to`.
LayoutFrameMapping layout_frame_mapping(const FrameSize& source_frame, const Canvas& from,
                                        const Canvas& to);

// The copy of `source` for the layout on `target_canvas`: a new id and number, linked to the
// source layer, no running move, fresh framing ids, and its placement, framings and look mapped.
Item map_item_to_layout(const LayoutFrameMapping& mapping, const ModelState& state,
                        const Item& source, const Uuid& target_canvas, const Uuid& id,
                        int64_t number);

}  // namespace tandra
