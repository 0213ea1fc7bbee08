#pragma once
// A layer's crop: whole pixels of its content cut from each edge.

#include <cstdint>

#include "json/json.h"

namespace tandra {

struct CropPx {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t right = 0;
    uint32_t bottom = 0;

    friend bool operator==(const CropPx&, const CropPx&) = default;
};

constexpr auto describe(json::As<CropPx>) {
    return json::record(
        "CropPx", json::required("left", &CropPx::left), json::required("top", &CropPx::top),
        json::required("right", &CropPx::right), json::required("bottom", &CropPx::bottom));
}

}  // namespace tandra
