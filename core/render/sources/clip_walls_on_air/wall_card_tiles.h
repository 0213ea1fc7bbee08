#pragma once
// A clip wall as the card draws it, in layers over a cleared picture: the background, then each
// tile in drawing order with its clip's newest picture (its crop margins cut off) or the scene or
// source swapped into it, narrowed about the middle to the tile's shape, or the flat placeholder
// while it has no picture; then a swapped node fading out over the tile it left, and the clip
// fading in. The wall's and the tile's dimming, the highlight and the vignette set how strongly
// each covers what lies under it (with a vignette the background is drawn in 8 x 8 pieces and a
// tile in up to 6 x 6, each at its middle's brightness); a tile pushed in all the way covers the
// whole wall at full strength. A tile's frame (rounded corners, bezel, the highlight's border)
// is drawn by the layer quads' look.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "gpu/binding_abi.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "render/composition/layout/laid_out_scene.h"
#include "render/composition/quads/layer_coverage.h"
#include "render/composition/quads/quad_batches.h"
#include "render/sources/clip_wall_tiles/clip_wall_tiles.h"

namespace tandra::render {

// A picture on the card a tile shows: a clip's frame, or what a node shows now.
struct WallNodePicture {
    WGPUBindGroup group = nullptr;  // bound as the layer quads sample a picture
    uint32_t alpha_mode = 0;        // straight, premultiplied, opaque
    double aspect = 16.0 / 9.0;     // the picture's width over its height
    std::array<float, 4> uv{0, 0, 1, 1};
    std::array<float, 4> tint{1, 1, 1, 1};  // straight colour and opacity
    // What must stay alive until the card has drawn from it (a scene's picture drawn for it).
    std::shared_ptr<const void> keep;
};

// The node's picture; null when it shows nothing (it is no longer in the collection, or has no
// picture yet).
using WallNodePictureOf = std::function<const WallNodePicture*(const Uuid& node)>;
// The newest frame of the wall's clip (an index into its clip list); null for none yet.
using WallClipFrameOf = std::function<const WallNodePicture*(size_t clip)>;

struct WallCardPictures {
    WGPUBindGroup solid = nullptr;  // a white picture, tinted for flat colours
    WallClipFrameOf clip;
    WallNodePictureOf node;
    Uuid wall;  // the wall source, whose frames' borders animate by it
    int64_t now_ms = 0;
};

struct WallCardLayers {
    LaidOutScene scene;
    std::vector<LayerDrawEntry> entries;
    std::vector<EntryPicture> pictures;  // with the entries
};

// The most layers a wall is drawn with: a wall zoomed far out can show some 160,000 tiles, each
// up to three layers; past this many the rest are left out (some 25 MB of vertices).
inline constexpr size_t wall_card_layer_limit = size_t{1} << 16;

// The layers of a wall picture of `width` x `height` pixels showing the wall's `frame`.
WallCardLayers wall_card_layers(std::span<const ClipWallTile> tiles,
                                const ClipWallSettings& settings, ClipWallFrameSize frame,
                                uint32_t width, uint32_t height, const WallCardPictures& pictures);

// The frame a tile is drawn with, in the wall picture's pixels (`unit` of them a pixel of the
// wall at rest): none for a tile pushed in completely, nor for one without highlight on a wall
// without a tile frame. A highlighted tile's border heads for the highlight colour by h and grows
// by 8h units; a frame without a border gets one of the highlight colour, 3 units wide. `b` is
// the tile's brightness, which the border's own colours are dimmed by.
std::optional<tandra::Look> wall_tile_look(const ClipWallSettings& settings,
                                           const ClipWallTile& tile, double h, double b,
                                           double unit);

}  // namespace tandra::render
