#pragma once
// How a dynamic source's layer fits the source it shows: its "dynamic_fit" and "dynamic_align"
// settings override the layer's own bounds.

#include "model/records/sources/source.h"
#include "model/records/layers/transform.h"

namespace tandra {

// "dynamic_fit" "stretch", "inside" or "fill" sets the kind and the crop; "dynamic_align"
// "left", "center" or "right" sets the horizontal alignment. Other values change nothing, and the
// vertical alignment never changes.
Bounds dynamic_bounds(const Source& source, const Bounds& bounds);

}  // namespace tandra
