#include "render/sources/clip_walls_on_air/wall_tile_shade.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {

double wall_dimmed(double amount) {
    return std::pow(1.0 - std::clamp(amount, 0.0, 1.0), 2.2);
}

double wall_vignette_at(double vignette, double fx, double fy) {
    if (!(vignette > 0)) {
        return 1.0;
    }
    const double x = 2 * (fx - 0.5);
    const double y = 2 * (fy - 0.5);
    const double r = std::sqrt((x * x + y * y) / 2);
    const double e = std::clamp((r - 0.3) / 0.7, 0.0, 1.0);
    return 1.0 - std::min(vignette, 1.0) * e * e * (3 - 2 * e);
}

WallTileRect pushed_in_rect(const ClipWallTile& tile, ClipWallFrameSize frame) {
    WallTileRect r{tile.x0, tile.y0, tile.x1, tile.y1};
    const double g = tile.inset;
    if (g > 0 && r.x1 - r.x0 > 2 * g && r.y1 - r.y0 > 2 * g) {
        r = {r.x0 + g, r.y0 + g, r.x1 - g, r.y1 - g};
    }
    const double p = std::clamp(double(tile.push_in), 0.0, 1.0);
    const double fw = std::max(frame.width, 1e-9);
    const double fh = std::max(frame.height, 1e-9);
    return {r.x0 - r.x0 * p, r.y0 - r.y0 * p, r.x1 + (fw - r.x1) * p, r.y1 + (fh - r.y1) * p};
}

double WallTileShade::picture(double v) const {
    const double shown = ((1 - v) * h * 0.35 + v) * d * t * o * opacity;
    return std::clamp(shown + (1 - shown) * p, 0.0, 1.0);
}

WallTileShade wall_tile_shade(const ClipWallTile& tile, const ClipWallSettings& settings) {
    WallTileShade shade;
    shade.p = std::clamp(double(tile.push_in), 0.0, 1.0);
    shade.d = wall_dimmed(settings.wall_dim);
    shade.o = wall_dimmed(tile.dim);
    shade.t = tile.clip ? wall_dimmed((1 - tile.highlight) * settings.tile_dim) : 1.0;
    shade.h = settings.highlight_strength * tile.highlight * (1 - shade.p);
    shade.opacity = tile.opacity;
    return shade;
}

std::array<double, 4> narrowed_to_tile(std::array<double, 4> uv, double picture_aspect,
                                       double tile_aspect) {
    auto [u0, v0, u1, v1] = uv;
    const double a = picture_aspect * (u1 - u0) / std::max(v1 - v0, 1e-9);
    const double b = tile_aspect;
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return uv;
    }
    if (a > b) {
        const double keep = (u1 - u0) * b / std::max(a, 1e-9);
        const double mid = (u0 + u1) / 2;
        u0 = mid - keep / 2;
        u1 = mid + keep / 2;
    } else {
        const double keep = (v1 - v0) * a / std::max(b, 1e-9);
        const double mid = (v0 + v1) / 2;
        v0 = mid - keep / 2;
        v1 = mid + keep / 2;
    }
    return {u0, v0, u1, v1};
}

}  // namespace tandra::render
