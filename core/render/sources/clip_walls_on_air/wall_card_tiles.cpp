#include "render/sources/clip_walls_on_air/wall_card_tiles.h"

#include <algorithm>
#include <cmath>

#include "render/composition/layout_groups/layer_borders.h"
#include "render/sources/clip_walls_on_air/wall_picture.h"
#include "render/sources/clip_walls_on_air/wall_tile_shade.h"

namespace tandra::render {
namespace {

// The pieces a side of a tile is cut into: 1 without a vignette, else up to 6 as the tile spans
// the wall.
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

struct CardWall {
    const ClipWallSettings& settings;
    ClipWallFrameSize frame;
    double aspect;  // the wall picture's width over its height
    double pixels;  // the picture's height in pixels
    const WallCardPictures& pictures;
};

// One rectangle of the wall (wall units) showing `uv` of a picture, as a layer of the picture.
PlacedLayer card_layer(const CardWall& wall, const WallTileRect& r, std::array<double, 4> uv,
                       const std::array<float, 4>& tint) {
    const double fw = std::max(wall.frame.width, 1e-9);
    const double fh = std::max(wall.frame.height, 1e-9);
    PlacedLayer layer;
    const double x0 = r.x0 / fw * wall.aspect, x1 = r.x1 / fw * wall.aspect;
    const double y0 = r.y0 / fh, y1 = r.y1 / fh;
    layer.corners = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
    layer.crop = {float(uv[0]), float(uv[1]), float(uv[2]), float(uv[3])};
    layer.tint = tint;
    layer.plain_picture = false;
    return layer;
}

template <typename T, size_t N>
std::array<T, N> mix_arrays(const std::array<T, N>& a, const std::array<T, N>& b, double t) {
    std::array<T, N> out{};
    for (size_t i = 0; i < N; ++i) {
        out[i] = static_cast<T>(a[i] + (b[i] - a[i]) * t);
    }
    return out;
}

// The whole layer cut into n x n pieces (its corners, picture part and look coordinates cut
// alike), each with the opacity `strength` gives at its middle's vignette brightness times the
// layer's own; pieces without opacity are left out.
void add_card_pieces(WallCardLayers& out, const CardWall& wall, const PlacedLayer& whole, int n,
                     const std::function<double(double vignette)>& strength, WGPUBindGroup group,
                     uint32_t alpha_mode, uint32_t part) {
    const auto& c = whole.corners;
    const auto& l = whole.local;
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            const double a0 = double(col) / n, a1 = double(col + 1) / n;
            const double b0 = double(row) / n, b1 = double(row + 1) / n;
            const auto at = [&](double a, double b) {
                return mix_arrays(mix_arrays(c[0], c[1], a), mix_arrays(c[3], c[2], a), b);
            };
            const auto local_at = [&](double a, double b) {
                return mix_arrays(mix_arrays(l[0], l[1], a), mix_arrays(l[3], l[2], a), b);
            };
            const LayoutPoint middle = at((a0 + a1) / 2, (b0 + b1) / 2);
            // Layout units to fractions of the wall: x runs to the aspect, y to 1.
            const double v = wall_vignette_at(wall.settings.vignette,
                                              middle[0] / std::max(wall.aspect, 1e-9), middle[1]);
            const double opacity = std::clamp(strength(v), 0.0, 1.0) * whole.tint[3];
            if (!(opacity > 0) || out.scene.layers.size() >= wall_card_layer_limit) {
                continue;
            }
            PlacedLayer piece = whole;
            piece.corners = {at(a0, b0), at(a1, b0), at(a1, b1), at(a0, b1)};
            piece.local = {local_at(a0, b0), local_at(a1, b0), local_at(a1, b1), local_at(a0, b1)};
            const auto& k = whole.crop;
            piece.crop = {float(k[0] + (k[2] - k[0]) * a0), float(k[1] + (k[3] - k[1]) * b0),
                          float(k[0] + (k[2] - k[0]) * a1), float(k[1] + (k[3] - k[1]) * b1)};
            piece.tint[3] = float(opacity);
            const uint64_t index = out.scene.layers.size();
            out.scene.layers.push_back(std::move(piece));
            out.scene.never_opaque.insert(index);
            out.entries.push_back({index, part, std::nullopt});
            out.pictures.push_back({group, alpha_mode});
        }
    }
}

// A tile's picture (or what covers it) over the tile's rectangle with the tile's frame.
void add_tile_picture(WallCardLayers& out, const CardWall& wall, const WallTileRect& r,
                      const WallNodePicture& picture, const std::optional<tandra::Look>& look,
                      uint32_t part, const std::function<double(double vignette)>& strength) {
    const std::array<double, 4> uv =
        narrowed_to_tile({picture.uv[0], picture.uv[1], picture.uv[2], picture.uv[3]},
                         picture.aspect, (r.x1 - r.x0) / std::max(r.y1 - r.y0, 1e-9));
    PlacedLayer whole = card_layer(wall, r, uv, picture.tint);
    if (look) {
        apply_layer_look(whole, wall.pictures.wall, *look, wall.pixels, wall.pictures.now_ms,
                         nullptr);
    }
    add_card_pieces(out, wall, whole, card_tile_pieces(wall.settings, r, wall.frame), strength,
                    picture.group, picture.alpha_mode, part);
}

}  // namespace

std::optional<tandra::Look> wall_tile_look(const ClipWallSettings& settings,
                                           const ClipWallTile& tile, double h, double b,
                                           double unit) {
    const double p = std::clamp(double(tile.push_in), 0.0, 1.0);
    std::optional<tandra::Look> look = tile_frame(settings);
    if (p >= 1 || (!look && !(tile.highlight > 0))) {
        return std::nullopt;
    }
    tandra::Look out = look.value_or(tandra::Look{});
    out.radius *= unit;
    if (out.radii) {
        for (double& corner : *out.radii) {
            corner *= unit;
        }
    }
    bool for_highlight = false;
    if (out.border) {
        out.border->width *= unit;
    } else if (tile.highlight > 0) {
        Border border;
        border.width = 3 * unit;
        border.core = 0.7;
        border.thickness = 3.0;
        border.period_ms = 2000;
        border.colors = {settings.highlight_color};
        out.border = std::move(border);
        for_highlight = true;
    }
    if (out.border) {
        const Rgba& lit = settings.highlight_color;
        for (Rgba& colour : out.border->colors) {
            colour.r = float(h * lit.r + (1 - h) * colour.r * b);
            colour.g = float(h * lit.g + (1 - h) * colour.g * b);
            colour.b = float(h * lit.b + (1 - h) * colour.b * b);
            if (for_highlight) {
                colour.a = float(h * lit.a);
            }
        }
        out.border->width += h * 8 * unit;
    }
    return out;
}

WallCardLayers wall_card_layers(std::span<const ClipWallTile> tiles,
                                const ClipWallSettings& settings, ClipWallFrameSize frame,
                                uint32_t width, uint32_t height, const WallCardPictures& pictures) {
    WallCardLayers out;
    out.scene.width = std::max<uint32_t>(width, 1);
    out.scene.height = std::max<uint32_t>(height, 1);
    const CardWall wall{settings, frame, out.scene.aspect(), out.scene.height, pictures};
    const double d = wall_dimmed(settings.wall_dim);
    const Rgba& bg = settings.background;
    if (bg.a > 0 && pictures.solid != nullptr) {
        const WallTileRect all{0, 0, frame.width, frame.height};
        const PlacedLayer whole =
            card_layer(wall, all, {0, 0, 1, 1}, {bg.r, bg.g, bg.b, std::clamp(bg.a, 0.0f, 1.0f)});
        add_card_pieces(
            out, wall, whole, settings.vignette > 0 ? 8 : 1, [&](double v) { return v * d; },
            pictures.solid, 2, 0);
    }
    WallNodePicture placeholder;
    placeholder.group = pictures.solid;
    placeholder.alpha_mode = 2;
    placeholder.tint = {0.07f, 0.07f, 0.08f, 1};
    for (const ClipWallTile& tile : tiles) {
        if (!(tile.opacity > 0)) {
            continue;
        }
        const WallTileShade shade = wall_tile_shade(tile, settings);
        const WallTileRect r = pushed_in_rect(tile, frame);
        const double fw = std::max(frame.width, 1e-9), fh = std::max(frame.height, 1e-9);
        // B: the tile's brightness at its middle, which its border is drawn with.
        const double middle =
            wall_vignette_at(settings.vignette, (r.x0 + r.x1) / 2 / fw, (r.y0 + r.y1) / 2 / fh);
        const double brightness = std::pow(
            std::max(((1 - middle) * shade.h * 0.35 + middle) * shade.d * shade.o * shade.opacity,
                     0.0),
            1 / 2.2);
        const std::optional<tandra::Look> look =
            wall_tile_look(settings, tile, shade.h, brightness, tile.scale);
        const WallNodePicture* shown = nullptr;
        if (tile.node && pictures.node) {
            shown = pictures.node(*tile.node);
        } else if (tile.clip && pictures.clip) {
            shown = pictures.clip(tile.clip->clip);
        }
        if (shown == nullptr) {
            shown = &placeholder;
        }
        if (shown->group != nullptr) {
            add_tile_picture(out, wall, r, *shown, look, 0,
                             [&](double v) { return shade.picture(v); });
        }
        const WallNodePicture* overlay = tile.overlay && tile.overlay_opacity > 0 && pictures.node
                                             ? pictures.node(*tile.overlay)
                                             : nullptr;
        if (overlay != nullptr && overlay->group != nullptr) {
            const double level = std::clamp(double(tile.overlay_opacity), 0.0, 1.0);
            add_tile_picture(out, wall, r, *overlay, look, 1,
                             [&](double v) { return level * shade.overlay(v); });
        }
        const WallNodePicture* incoming = tile.clip && tile.clip->incoming && pictures.clip
                                              ? pictures.clip(*tile.clip->incoming)
                                              : nullptr;
        if (incoming != nullptr && incoming->group != nullptr) {
            const double level = std::clamp(double(tile.clip->incoming_opacity), 0.0, 1.0);
            add_tile_picture(out, wall, r, *incoming, look, 1,
                             [&](double v) { return level * shade.picture(v); });
        }
    }
    return out;
}

}  // namespace tandra::render
