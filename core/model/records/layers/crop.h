#pragma once
// A layer's crop: whole pixels of its content cut from each edge.

#include <concepts>
#include <cstdint>

#include "json/record.h"

namespace tandra {

struct CropPx {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t right = 0;
    uint32_t bottom = 0;

    friend bool operator==(const CropPx&, const CropPx&) = default;
};

template <std::same_as<CropPx> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("CropPx", json::required("left", &Self::left),
                        json::required("top", &Self::top), json::required("right", &Self::right),
                        json::required("bottom", &Self::bottom));
}

}  // namespace tandra
