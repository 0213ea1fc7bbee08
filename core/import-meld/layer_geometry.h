#pragma once
// Where a Meld layer's picture goes on our canvas: its box, the part of its source's picture it
// shows, and the placement (position, scale, bounds and crop in source pixels) that shows the
// same. Positions and sizes are fractions of the Meld canvas height.

#include <string>
#include <unordered_map>

#include "import-meld/meld_values.h"
#include "model/records/layers/crop.h"
#include "model/records/layers/transform.h"

namespace tandra::meld {

struct LayerBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};
LayerBox read_layer_box(const json::Value& layer);

// What is known of the picture of a layer's source, in the picture's own pixels.
struct SourceFrame {
    bool known = false;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double width = 0;
    double height = 0;
    double scale_x = 1;
    double scale_y = 1;
};
SourceFrame whole_frame(double width, double height);
SourceFrame natural_source_frame(const json::Value& layer);

enum class LayerShapeKind { text, box_sized, ordinary };
LayerShapeKind shape_kind_for(std::string_view meld_kind);

struct LayerPlacement {
    Transform transform;
    CropPx crop;
    bool margin_dropped = false;
};
// `origin_x`, `origin_y`: the top left of the holding box in Meld pixels; `canvas_height` the
// Meld canvas height.
LayerPlacement place_layer(const json::Value& layer, double origin_x, double origin_y,
                           double canvas_height, LayerShapeKind shape, const SourceFrame& frame);

// A chain of duplicators is followed through at most this many of them.
inline constexpr int deepest_duplicator_chain = 8;

// The layer's frame by its kind; a duplicator's is what its target shows, followed through the
// index with `depth` one more each step.
SourceFrame layer_source_frame(const json::Value& layer, const LayerIndex& index, int depth);

using SourceFrameTable = std::unordered_map<std::string, SourceFrame>;
SourceFrameTable build_source_frame_table(const LayerIndex& index);

}  // namespace tandra::meld
