#include "render/sources/clip_wall_tiles/clip_wall_tiles.h"

#include <algorithm>
#include <cmath>

#include "model/clip_wall/clip_wall_layout.h"

namespace tandra::render {

ClipWallFrameSize clip_wall_frame_size(const ClipWallSettings& settings, double canvas_aspect) {
    if (settings.size) {
        return {settings.size->first, settings.size->second};
    }
    return {std::max(canvas_aspect, 1e-6), 1.0};
}

std::vector<ClipWallTile> clip_wall_tiles(const ClipWallSettings& settings, ClipWallFrameSize frame,
                                          double reference_height, int64_t now_ms,
                                          const ClipSplit& clips) {
    const double pixels = std::max(reference_height, 1.0);
    const WallFrame drawn = wall_frame(settings, frame.width, frame.height, pixels, now_ms);
    const WallGrid grid = wall_grid(settings, frame.width, frame.height, pixels);
    const double inset = tile_frame_inset(settings) * drawn.zoom / pixels;
    std::vector<ClipWallTile> tiles;
    tiles.reserve(drawn.tiles.size());
    for (const TileDraw& t : drawn.tiles) {
        ClipWallTile tile;
        tile.number = t.tile;
        tile.x0 = t.left;
        tile.y0 = t.top;
        tile.x1 = t.right;
        tile.y1 = t.bottom;
        tile.push_in = std::clamp(t.finish, 0.0f, 1.0f);
        tile.highlight = t.highlight;
        tile.dim = t.dim;
        tile.opacity = std::clamp(t.build, 0.0f, 1.0f);
        tile.scale = drawn.zoom;
        tile.inset = std::isfinite(inset) ? std::max(inset, 0.0) : 0.0;
        if (t.swapped) {
            tile.node = t.swapped_node;
        } else if (const std::optional<TileClip> shown =
                       tile_clip(settings, grid, t.tile, clips, now_ms)) {
            ShownClipTile clip{shown->clip, std::nullopt, 0};
            if (shown->previous && shown->previous_weight > 0) {
                clip.clip = *shown->previous;
                clip.incoming = shown->clip;
                clip.incoming_opacity = std::clamp(1.0f - shown->previous_weight, 0.0f, 1.0f);
            }
            tile.clip = clip;
        }
        if (t.fading) {
            tile.overlay = t.fading_node;
            tile.overlay_opacity = t.fading_level;
        }
        tiles.push_back(tile);
    }
    std::ranges::stable_sort(tiles, {}, [](const ClipWallTile& t) { return t.push_in > 0; });
    return tiles;
}

}  // namespace tandra::render
