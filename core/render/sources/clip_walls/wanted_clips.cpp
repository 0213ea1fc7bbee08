#include "render/sources/clip_walls/wanted_clips.h"

#include <algorithm>

#include "render/sources/clip_walls/big_tiles.h"
#include "render/sources/clip_walls/decode_height.h"

namespace tandra::render::clip_walls {

std::map<uint32_t, uint32_t> wanted_clip_classes(const WallTiling& tiling, double canvas_height,
                                                 std::span<const TileClips> tiles) {
    std::map<uint32_t, double> tallest;
    for (const TileClips& t : tiles) {
        const bool big = tile_is_big(t.tile, tiling.columns, tiling.rows, tiling.big_share,
                                     tiling.layout_seed);
        const double height = tile_pixel_height(tiling.tile_height, tiling.row_pitch, big,
                                                canvas_height);
        for (const std::optional<uint32_t>& clip : {t.now, t.swapping_to, t.soon}) {
            if (clip) {
                auto [at, fresh] = tallest.try_emplace(*clip, height);
                if (!fresh) {
                    at->second = std::max(at->second, height);
                }
            }
        }
    }
    std::map<uint32_t, uint32_t> classes;
    for (const auto& [clip, height] : tallest) {
        classes.emplace(clip, decode_height_class(height));
    }
    return classes;
}

CanvasGeometry canvas_geometry(std::optional<CanvasSize> main_canvas) {
    if (!main_canvas) {
        return {};
    }
    CanvasGeometry geometry;
    geometry.height = main_canvas->height;
    geometry.aspect = main_canvas->height == 0
                          ? 0.000001
                          : std::max(static_cast<double>(main_canvas->width) / main_canvas->height,
                                     0.000001);
    geometry.reference_height = std::max<uint32_t>(main_canvas->reference_height, 1);
    return geometry;
}

}  // namespace tandra::render::clip_walls
