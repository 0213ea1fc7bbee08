#pragma once
// The tiles of a wall the card draws over the wall's processor picture: a scene or a source
// swapped into a tile, shown in the tile's place (narrowed about its middle to the tile's shape),
// and a swapped node fading out over the tile it left. The tile's dimming, the highlight and the
// vignette set how strongly each covers what lies under it, as for the clips the processor draws;
// with a vignette the tile is drawn in up to 6 x 6 pieces, each at its middle's brightness.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "gpu/binding_abi.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "render/clip_wall_tiles/clip_wall_tiles.h"
#include "render/layout/laid_out_scene.h"
#include "render/quads/layer_coverage.h"
#include "render/quads/quad_batches.h"

namespace tandra::render {

// What a node shows on the card now.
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

struct WallCardLayers {
    LaidOutScene scene;
    std::vector<LayerDrawEntry> entries;
    std::vector<EntryPicture> pictures;  // with the entries
    // By tile: its own picture is drawn here, so the processor leaves the tile out.
    std::vector<bool> on_card;
};

// The layers over a wall picture of `width` x `height` pixels showing the wall's `frame`, in
// the tiles' order. A tile whose node has no picture stays with the processor (its placeholder);
// an overlay without a picture adds nothing. The layers of tiles drawn before a tile the
// processor draws pushed in all the way are left out: that tile covers them.
WallCardLayers wall_card_layers(std::span<const ClipWallTile> tiles,
                                const ClipWallSettings& settings, ClipWallFrameSize frame,
                                uint32_t width, uint32_t height,
                                const WallNodePictureOf& picture_of);

}  // namespace tandra::render
