#pragma once
// A clip wall drawn into one picture: the background, then each tile in drawing order with its
// clip's newest picture (its crop margins cut off, then narrowed about the middle to the tile's
// shape), the clip fading in over it, or the flat placeholder while a tile has no picture. The
// wall's and the tile's dimming, the vignette and the highlight scale how strongly a tile covers
// what lies under it; a tile pushed in all the way covers the whole wall at full strength. The
// background's opacity is its alpha times the wall's dimming and the vignette, so the picture's
// colours are premultiplied by their alpha.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "model/clip_wall/clip_wall_settings.h"
#include "render/sources/clip_wall_tiles/clip_wall_tiles.h"
#include "render/sources/clip_walls_on_air/wall_clip_decoder.h"

namespace tandra::render {

// The flat colour of a tile without a picture yet.
inline constexpr uint8_t wall_placeholder_rgb[3] = {18, 18, 20};  // (0.07, 0.07, 0.08)

// The newest picture of the wall's clip `clip` (an index into its clip list); null for none.
using WallClipPictureOf = std::function<const WallClipPicture*(size_t clip)>;

// The crop margins (left, top, right, bottom) of clip `clip` (an index into its clip list).
using WallClipMarginsOf = std::function<std::array<double, 4>(size_t clip)>;

// `width` x `height` packed RGBA pixels, premultiplied, showing the wall's frame `frame`: the
// wall as drawn where the card's pass over the wall cannot run (nodes swapped into tiles show
// the placeholder here). Without `margins_of` every clip is cut by the wall's crop settings.
std::vector<uint8_t> draw_wall_picture(std::span<const ClipWallTile> tiles,
                                       const ClipWallSettings& settings, ClipWallFrameSize frame,
                                       uint32_t width, uint32_t height,
                                       const WallClipPictureOf& picture_of,
                                       const WallClipMarginsOf& margins_of = {});

// The longest side of a wall's picture: a wall of its own, very wide size is drawn smaller.
inline constexpr uint32_t wall_picture_longest_side = 4096;

// The picture's pixel size: the frame at the canvas's reference height, shrunk (its shape kept)
// until no side passes `largest` (the card's largest texture) or 4096, each side at least 1.
std::pair<uint32_t, uint32_t> wall_picture_size(ClipWallFrameSize frame, double reference_height,
                                                uint32_t largest);

// A crop margin as the wall uses it: not finite counts as 0, then held to 0..0.45.
double wall_crop_margin(double margin);

// The margins a tile cuts off a clip's frames: none when `frame_crop` (the cut its frames
// already carry, clip_frame_crop) has any value that is not 0, so a proxy made with the crop
// is not cut twice; else the wall's four crop settings, each as wall_crop_margin holds it.
std::array<double, 4> clip_crop_margins(const ClipWallSettings& settings,
                                        const std::array<double, 4>& frame_crop);

}  // namespace tandra::render
