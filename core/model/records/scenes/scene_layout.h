#pragma once
// One scene's layers on one canvas, bottom layer first, and the frame their positions are
// measured in.

#include <concepts>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/scenes/frame_size.h"
#include "model/records/layers/item.h"

namespace tandra {

struct SceneLayout {
    Uuid canvas;  // equal to the key the scene holds this layout under
    FrameSize frame;
    std::vector<Item> items;

    friend bool operator==(const SceneLayout&, const SceneLayout&) = default;
};

template <std::same_as<SceneLayout> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("SceneLayout", json::required("canvas", &Self::canvas),
                        json::required("frame", &Self::frame),
                        json::required("items", &Self::items));
}

}  // namespace tandra
