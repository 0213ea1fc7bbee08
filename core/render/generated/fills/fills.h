#pragma once
// A gradient fill as the renderer paints it: read from a source's "fill" setting, and its colour
// at a position along the gradient. The visualizer samples `fill_color_at` per bar; the pictures
// made from a fill are in fill_pictures.h.

#include <optional>

#include "json/value.h"
#include "model/records/values/property_bag.h"
#include "render/common/colours/gradient_fill.h"

namespace tandra::render {

using FillKind = GradientKind;
using Fill = GradientFill;

// The fill an object describes, its stops read by `collect_stop_colors`; none when it is no fill.
std::optional<Fill> fill_from_json(const json::Value& value);

// The fill of a source's "fill" property when that holds an opaque JSON value; none otherwise.
std::optional<Fill> source_fill(const PropertyBag& props);

// The packed colour at position t (held to 0 ... 1; NaN counts as 0). A conic fill has one more
// segment than colours less one: its last runs from the last colour back to the first.
PackedColour fill_color_at(const Fill& fill, float t);

}  // namespace tandra::render
