#include "render/clip_walls_on_air/wall_card_tiles.h"

#include <algorithm>
#include <cmath>

#include "render/clip_walls_on_air/wall_tile_shade.h"

namespace tandra::render {
namespace {

// The pieces a side of the tile is cut into: 1 without a vignette, else up to 6 as the tile
// spans the wall.
int card_tile_pieces(const ClipWallSettings& settings, const WallTileRect& r,
                     ClipWallFrameSize frame) {
    if (!(settings.vignette > 0)) {
        return 1;
    }
    const double span = std::max((r.x1 - r.x0) / std::max(frame.width, 1e-9),
                                 (r.y1 - r.y0) / std::max(frame.height, 1e-9));
    const double pieces = std::ceil(span * 6);
    return std::isfinite(pieces) ? static_cast<int>(std::clamp(pieces, 1.0, 6.0)) : 1;
}

struct CardPlacement {
    const ClipWallSettings& settings;
    ClipWallFrameSize frame;
    double aspect;  // the wall picture's width over its height
};

// The picture over the rectangle, piece by piece, each piece's opacity `strength` of its
// vignette brightness times the picture's own.
void add_card_pieces(WallCardLayers& out, const CardPlacement& at, const WallTileRect& r,
                     const WallNodePicture& picture,
                     const std::function<double(double vignette)>& strength) {
    const double fw = std::max(at.frame.width, 1e-9);
    const double fh = std::max(at.frame.height, 1e-9);
    const std::array<double, 4> uv =
        narrowed_to_tile({picture.uv[0], picture.uv[1], picture.uv[2], picture.uv[3]},
                         picture.aspect, (r.x1 - r.x0) / std::max(r.y1 - r.y0, 1e-9));
    const int n = card_tile_pieces(at.settings, r, at.frame);
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            const double a0 = double(col) / n, a1 = double(col + 1) / n;
            const double b0 = double(row) / n, b1 = double(row + 1) / n;
            const double x0 = r.x0 + (r.x1 - r.x0) * a0, x1 = r.x0 + (r.x1 - r.x0) * a1;
            const double y0 = r.y0 + (r.y1 - r.y0) * b0, y1 = r.y0 + (r.y1 - r.y0) * b1;
            const double v =
                wall_vignette_at(at.settings.vignette, (x0 + x1) / 2 / fw, (y0 + y1) / 2 / fh);
            const double opacity = std::clamp(strength(v), 0.0, 1.0) * picture.tint[3];
            if (!(opacity > 0)) {
                continue;
            }
            PlacedLayer layer;
            // Wall units to the picture's layout units (its height is 1).
            const double lx0 = x0 / fw * at.aspect, lx1 = x1 / fw * at.aspect;
            const double ly0 = y0 / fh, ly1 = y1 / fh;
            layer.corners = {{{lx0, ly0}, {lx1, ly0}, {lx1, ly1}, {lx0, ly1}}};
            layer.crop = {float(uv[0] + (uv[2] - uv[0]) * a0), float(uv[1] + (uv[3] - uv[1]) * b0),
                          float(uv[0] + (uv[2] - uv[0]) * a1), float(uv[1] + (uv[3] - uv[1]) * b1)};
            layer.tint = {picture.tint[0], picture.tint[1], picture.tint[2], float(opacity)};
            layer.plain_picture = false;
            const uint64_t index = out.scene.layers.size();
            out.scene.layers.push_back(layer);
            out.scene.never_opaque.insert(index);
            out.entries.push_back({index, 0, std::nullopt});
            out.pictures.push_back({picture.group, picture.alpha_mode});
        }
    }
}

}  // namespace

WallCardLayers wall_card_layers(std::span<const ClipWallTile> tiles,
                                const ClipWallSettings& settings, ClipWallFrameSize frame,
                                uint32_t width, uint32_t height,
                                const WallNodePictureOf& picture_of) {
    WallCardLayers out;
    out.scene.width = std::max<uint32_t>(width, 1);
    out.scene.height = std::max<uint32_t>(height, 1);
    out.on_card.assign(tiles.size(), false);
    const CardPlacement at{settings, frame, out.scene.aspect()};
    for (size_t i = 0; i < tiles.size(); ++i) {
        const ClipWallTile& tile = tiles[i];
        if (!(tile.opacity > 0)) {
            continue;
        }
        const WallNodePicture* shown = tile.node && picture_of ? picture_of(*tile.node) : nullptr;
        const WallNodePicture* overlay = tile.overlay && tile.overlay_opacity > 0 && picture_of
                                             ? picture_of(*tile.overlay)
                                             : nullptr;
        if (shown == nullptr && tile.push_in >= 1) {
            // Drawn by the processor over the whole wall: nothing drawn here before shows.
            out.scene.layers.clear();
            out.scene.never_opaque.clear();
            out.entries.clear();
            out.pictures.clear();
        }
        if (shown == nullptr && overlay == nullptr) {
            continue;
        }
        const WallTileShade shade = wall_tile_shade(tile, settings);
        const WallTileRect r = pushed_in_rect(tile, frame);
        if (shown != nullptr) {
            out.on_card[i] = true;
            add_card_pieces(out, at, r, *shown, [&](double v) { return shade.picture(v); });
        }
        if (overlay != nullptr) {
            const double level = std::clamp(double(tile.overlay_opacity), 0.0, 1.0);
            add_card_pieces(out, at, r, *overlay,
                            [&](double v) { return level * shade.overlay(v); });
        }
    }
    return out;
}

}  // namespace tandra::render
