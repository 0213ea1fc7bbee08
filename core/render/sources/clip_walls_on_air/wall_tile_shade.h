#pragma once
// How a wall's tile is lit, shared by the processor's drawing of the wall and the card's: the
// dimming curve, the vignette across the wall, where a tile lies once pushed in, and how strongly
// its picture and an overlay over it cover what lies under them.

#include <array>

#include "model/clip_wall/clip_wall_settings.h"
#include "render/sources/clip_wall_tiles/clip_wall_tiles.h"

namespace tandra::render {

// (1 - clamp(amount, 0, 1))^2.2
double wall_dimmed(double amount);

// The vignette's brightness at a point of the wall, as fractions of the wall frame: 1 without a
// vignette, falling smoothly from r = 0.3 to 0 at r = 1 with a vignette of 1.
double wall_vignette_at(double vignette, double fx, double fy);

struct WallTileRect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The tile's rectangle in the wall's frame, inset by its frame's inside border (when wider and
// taller than twice that), then pushed in: a push-in of 1 covers the frame.
WallTileRect pushed_in_rect(const ClipWallTile& tile, ClipWallFrameSize frame);

struct WallTileShade {
    double d = 1;  // the wall's dimming
    double o = 1;  // the tile's own dimming
    double t = 1;  // a clip tile's dimming (1 for a node)
    double h = 0;  // the highlight, fading as the tile is pushed in
    double p = 0;  // the push-in
    double opacity = 1;

    // How strongly the tile's picture covers what lies under it where the vignette is `v`: a
    // tile pushed in completely is at full strength.
    double picture(double v) const;
    // How strongly an overlay over the tile covers it where the vignette is `v`.
    double overlay(double v) const { return v * d * o * opacity; }
};

WallTileShade wall_tile_shade(const ClipWallTile& tile, const ClipWallSettings& settings);

// The part (u0, v0, u1, v1) of `uv` a tile of `tile_aspect` shows of a picture of
// `picture_aspect`: the middle kept to the tile's shape (both aspects held to 1e-9 as divisors).
std::array<double, 4> narrowed_to_tile(std::array<double, 4> uv, double picture_aspect,
                                       double tile_aspect);

}  // namespace tandra::render
