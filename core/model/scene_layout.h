#pragma once
// One scene's layers on one canvas, bottom layer first, and the frame their positions are
// measured in.

#include <vector>

#include "base/base.h"
#include "json/json.h"
#include "model/frame_size.h"
#include "model/item.h"

namespace tandra {

struct SceneLayout {
    Uuid canvas;  // equal to the key the scene holds this layout under
    FrameSize frame;
    std::vector<Item> items;

    friend bool operator==(const SceneLayout&, const SceneLayout&) = default;
};

constexpr auto describe(json::As<SceneLayout>) {
    return json::record("SceneLayout", json::required("canvas", &SceneLayout::canvas),
                        json::required("frame", &SceneLayout::frame),
                        json::required("items", &SceneLayout::items));
}

}  // namespace tandra
