#pragma once
// The crop steps of a layer's crop filters, read from their settings in filter order: each cuts
// the picture the one before it left.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/records/sources/filter.h"
#include "render/passes/layer_crops/crop_plan.h"

namespace tandra::render {

// Enabled "tandra.filter.crop" filters for a picture of `width` x `height`: "left" and "top"
// (pixels cut, negative pads), then with "absolute" on the kept "width" and "height", else what
// "right" and "bottom" leave. Numbers are rounded; left and top held to -16384..16384, the kept
// size to 1..16384.
std::vector<CropStep> crop_filter_steps(std::span<const Filter> filters, uint32_t width,
                                        uint32_t height);

// The steps as one rectangle of the `width` x `height` picture the first cuts, when each keeps
// only pixels of the picture it cuts; none without steps or when one reaches outside (pads).
std::optional<CropStep> steps_within(std::span<const CropStep> steps, uint32_t width,
                                     uint32_t height);

}  // namespace tandra::render
