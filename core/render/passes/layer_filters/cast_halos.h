#pragma once
// The glows and drop shadows a source casts around its picture, read once from its filters for
// every way they are drawn: as the halos of a layer's look, or as the shadows of a shaped layer
// in a layer list.

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "model/records/sources/filter.h"

namespace tandra::render {

// One cast halo, in pixels of the picture the filters run over.
struct CastHalo {
    std::array<float, 2> offset{};
    float radius = 0;  // how far its edge is blurred
    float opacity = 0;
    std::array<float, 3> colour{};  // sRGB
};

// The enabled glows and shadows not placed inside, with an opacity above 0, in filter order; at
// most `most`. `shadow_lift` gives a shadow's current lift (0 when empty).
std::vector<CastHalo> cast_halos(std::span<const Filter> filters, size_t most,
                                 const std::function<float(const Filter&)>& shadow_lift = {});

}  // namespace tandra::render
