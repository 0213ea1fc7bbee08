#pragma once
// The size each nested scene is drawn at. A scene shown by exactly one flat layer is drawn
// pixel-exact: at the size of that layer's pixels on its parent, its layers placed into them,
// and the layer samples exactly its own pixels. Any other scene is drawn at its natural size,
// never larger than its most magnified use shows it (across or down, whichever is larger), than
// four times the target's pixels or than 16384 a side.

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "render/composition/scenes/scene_groups.h"

namespace tandra::render {

inline constexpr uint32_t max_scene_side = 16384;

struct PixelSize {
    uint32_t width = 1;
    uint32_t height = 1;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Re-places the pixel-exact scenes' layers and gives the showing layers their crop overrides;
// returns each nested scene's picture size, by group index. `device_side` is the card's largest
// 2-D texture side.
std::vector<PixelSize> nested_scene_sizes(SceneGroups& groups, uint32_t width, uint32_t height,
                                          uint32_t device_side);

}  // namespace tandra::render
