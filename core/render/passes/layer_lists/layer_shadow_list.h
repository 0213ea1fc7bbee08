#pragma once
// The shadows a shaped layer of a layer list casts: its source's glows and drop shadows, read
// as the look halos read them, in the list's lengths.

#include <cstdint>
#include <span>
#include <vector>

#include "render/passes/layer_filters/cast_halos.h"
#include "render/passes/layer_lists/prepared_layer_list.h"

namespace tandra::render {

// `scale`: target pixels per pixel of the picture the filters measure in; `target_height`: the
// target's height in pixels. At most `most_layer_shadows`, in order.
std::vector<LayerShadow> layer_shadows_of(std::span<const CastHalo> halos, double scale,
                                          uint32_t target_height);

}  // namespace tandra::render
