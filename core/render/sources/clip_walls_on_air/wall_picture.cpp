#include "render/sources/clip_walls_on_air/wall_picture.h"

#include "render/sources/clip_walls_on_air/wall_tile_shade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace tandra::render {
namespace {

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The vignette's brightness over the picture, one value for each square of `step` pixels (the
// brightness changes slowly across the wall: up to 8 pixels a square in a large picture, every
// pixel in a small one); empty without a vignette.
struct VignetteGrid {
    int step = 1;
    int columns = 0;
    std::vector<float> values;

    VignetteGrid(double vignette, uint32_t width, uint32_t height) {
        if (!(vignette > 0) || width == 0 || height == 0) {
            return;
        }
        step = std::clamp(int(height / 128), 1, 8);
        columns = (int(width) + step - 1) / step;
        const int rows = (int(height) + step - 1) / step;
        values.resize(size_t(columns) * rows);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const double fx = std::min((x + 0.5) * step, double(width)) / width;
                const double fy = std::min((y + 0.5) * step, double(height)) / height;
                values[size_t(y) * columns + x] = float(wall_vignette_at(vignette, fx, fy));
            }
        }
    }
    double at(int x, int y) const {
        return values.empty() ? 1.0 : values[size_t(y / step) * columns + x / step];
    }
};

// How strongly a tile covers what lies under it at a point whose vignette brightness is V:
// v = ((1 - V) h 0.35 + V) k, then v + (1 - v) p, all times `scale` (an incoming clip's
// opacity); in 256 parts.
struct TileStrength {
    double k = 1;  // the wall's, the clip's and the tile's dimming times its opacity
    double h = 0;  // the highlight
    double p = 0;  // the push-in
    double scale = 1;

    int weight(double vig) const {
        const double v = ((1 - vig) * h * 0.35 + vig) * k;
        const double s = std::clamp((v + (1 - v) * p) * scale, 0.0, 1.0);
        return static_cast<int>(s * 256 + 0.5);
    }
};

// The part of the picture (u0, v0, u1, v1) a tile of `aspect` shows: the crop margins cut off,
// then the middle kept to the tile's shape.
std::array<double, 4> cover_window(const WallClipPicture& picture,
                                   const std::array<double, 4>& margins, double aspect) {
    return narrowed_to_tile({margins[0], margins[1], 1 - margins[2], 1 - margins[3]},
                            double(picture.width) / std::max<double>(picture.height, 1), aspect);
}

// The frame of one tile in the picture's pixels: rounded corners and a border of one colour
// lying inside the tile's edge (premultiplied RGBA).
struct PixelFrame {
    double radius = 0;
    double border = 0;
    std::array<uint8_t, 4> colour{};
};

// Where a pixel lies in a rounded rectangle: outside, on its border, or within.
enum class FramePart { outside, border, within };

FramePart frame_part(const PixelRect& r, const PixelFrame& frame, int x, int y) {
    const double hw = (r.x1 - r.x0) / 2.0;
    const double hh = (r.y1 - r.y0) / 2.0;
    const double radius = std::min({frame.radius, hw, hh});
    const double qx = std::abs(x + 0.5 - (r.x0 + hw)) - (hw - radius);
    const double qy = std::abs(y + 0.5 - (r.y0 + hh)) - (hh - radius);
    const double ox = std::max(qx, 0.0);
    const double oy = std::max(qy, 0.0);
    const double distance = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
    if (distance > 0) {
        return FramePart::outside;
    }
    return distance > -frame.border ? FramePart::border : FramePart::within;
}

// `from` over `to` with `weight` of 256 parts: integer steps, one per channel.
void blend(uint8_t* to, const uint8_t* from, int weight) {
    for (int c = 0; c < 4; ++c) {
        to[c] = static_cast<uint8_t>(to[c] + (((from[c] - to[c]) * weight) >> 8));
    }
}

// Covers the pixel rectangle with the picture (nearest sample) or the placeholder. The source
// column of every pixel column is found once per rectangle, the source row once per row.
void cover(std::vector<uint8_t>& out, uint32_t width, const PixelRect& r,
           const WallClipPicture* picture, const std::array<double, 4>& margins,
           const TileStrength& strength, const VignetteGrid& vignette,
           const std::optional<PixelFrame>& frame) {
    if (r.x1 <= r.x0 || r.y1 <= r.y0 || !(strength.scale > 0)) {
        return;
    }
    const bool even = vignette.values.empty();
    const int even_weight = strength.weight(1.0);
    const uint8_t placeholder[4] = {wall_placeholder_rgb[0], wall_placeholder_rgb[1],
                                    wall_placeholder_rgb[2], 255};
    const bool usable = picture != nullptr && picture->width > 0 && picture->height > 0 &&
                        picture->rgba.size() >= size_t{picture->width} * picture->height * 4;
    const int columns = r.x1 - r.x0;
    const int rows = r.y1 - r.y0;
    std::vector<uint32_t> source_x;
    std::array<double, 4> uv{};
    if (usable) {
        uv = cover_window(*picture, margins, double(columns) / rows);
        source_x.resize(size_t(columns));
        for (int x = 0; x < columns; ++x) {
            const double u = uv[0] + (uv[2] - uv[0]) * ((x + 0.5) / columns);
            source_x[size_t(x)] =
                std::min<uint32_t>(static_cast<uint32_t>(std::max(u * picture->width, 0.0)),
                                   picture->width - 1) *
                4;
        }
    }
    for (int y = 0; y < rows; ++y) {
        uint8_t* to = &out[(size_t(r.y0 + y) * width + r.x0) * 4];
        const uint8_t* line = placeholder;
        if (usable) {
            const double v = uv[1] + (uv[3] - uv[1]) * ((y + 0.5) / rows);
            const uint32_t py = std::min<uint32_t>(
                static_cast<uint32_t>(std::max(v * picture->height, 0.0)), picture->height - 1);
            line = &picture->rgba[size_t(py) * picture->width * 4];
        }
        for (int x = 0; x < columns; ++x, to += 4) {
            const uint8_t* from = usable ? line + source_x[size_t(x)] : placeholder;
            if (frame) {
                const FramePart part = frame_part(r, *frame, r.x0 + x, r.y0 + y);
                if (part == FramePart::outside) {
                    continue;
                }
                if (part == FramePart::border) {
                    // The border's own premultiplied colour over what lies under it.
                    const uint8_t* c = frame->colour.data();
                    for (int k = 0; k < 4; ++k) {
                        to[k] = static_cast<uint8_t>(c[k] + to[k] * (255 - c[3]) / 255);
                    }
                    continue;
                }
            }
            const int weight =
                even ? even_weight : strength.weight(vignette.at(r.x0 + x, r.y0 + y));
            if (weight >= 256) {
                std::copy(from, from + 4, to);
            } else {
                blend(to, from, weight);
            }
        }
    }
}

uint8_t byte_of(double unit) {
    return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255));
}

// The tile's frame: none for a tile pushed in all the way, nor for one without highlight on a
// wall without a frame. A highlighted tile's border heads for the highlight colour and grows
// (a frame without a border gets one of the highlight colour, 3 pixels wide).
std::optional<PixelFrame> tile_pixel_frame(const std::optional<tandra::Look>& look,
                                           const ClipWallSettings& settings,
                                           const ClipWallTile& tile, double h, double brightness,
                                           double p) {
    if (p >= 1 || (!look && !(tile.highlight > 0))) {
        return std::nullopt;
    }
    const double u = tile.scale;
    PixelFrame frame;
    frame.radius = look ? look->radius * u : 0.0;
    const Rgba& lit = settings.highlight_color;
    Rgba colour{0, 0, 0, 0};
    bool for_highlight = false;
    if (look && look->border && !look->border->colors.empty()) {
        frame.border = look->border->width * u;
        colour = look->border->colors.front();
    } else if (tile.highlight > 0) {
        frame.border = 3 * u;
        colour = lit;
        for_highlight = true;
    }
    if (frame.border > 0) {
        const double b = brightness;
        const double r = h * lit.r + (1 - h) * colour.r * b;
        const double gr = h * lit.g + (1 - h) * colour.g * b;
        const double bl = h * lit.b + (1 - h) * colour.b * b;
        const double a = for_highlight ? h * lit.a : colour.a;
        frame.border += h * 8 * u;
        frame.colour = {byte_of(r * a), byte_of(gr * a), byte_of(bl * a), byte_of(a)};
    }
    return frame;
}

}  // namespace

std::pair<uint32_t, uint32_t> wall_picture_size(ClipWallFrameSize frame, double reference_height,
                                                uint32_t largest) {
    const double limit = std::clamp<double>(largest, 1, wall_picture_longest_side);
    const double height = std::isfinite(reference_height) ? std::max(reference_height, 1.0) : 1.0;
    double w = std::isfinite(frame.width) ? std::max(frame.width, 0.0) * height : 1.0;
    double h = std::isfinite(frame.height) ? std::max(frame.height, 0.0) * height : 1.0;
    const double longest = std::max(w, h);
    if (longest > limit) {
        w *= limit / longest;
        h *= limit / longest;
    }
    const auto side = [&](double px) {
        return static_cast<uint32_t>(std::clamp(std::round(px), 1.0, limit));
    };
    return {side(w), side(h)};
}

double wall_crop_margin(double margin) {
    return std::isfinite(margin) ? std::clamp(margin, 0.0, 0.45) : 0.0;
}

std::array<double, 4> clip_crop_margins(const ClipWallSettings& settings,
                                        const std::array<double, 4>& frame_crop) {
    if (std::ranges::any_of(frame_crop, [](double cut) { return cut != 0; })) {
        return {};
    }
    return {wall_crop_margin(settings.crop_left), wall_crop_margin(settings.crop_top),
            wall_crop_margin(settings.crop_right), wall_crop_margin(settings.crop_bottom)};
}

std::vector<uint8_t> draw_wall_picture(std::span<const ClipWallTile> tiles,
                                       const ClipWallSettings& settings, ClipWallFrameSize frame,
                                       uint32_t width, uint32_t height,
                                       const WallClipPictureOf& picture_of,
                                       const WallClipMarginsOf& margins_of) {
    std::vector<uint8_t> out(size_t{width} * height * 4);
    const auto margins = [&](size_t clip) {
        return margins_of ? margins_of(clip) : clip_crop_margins(settings, {});
    };
    const double d = wall_dimmed(settings.wall_dim);
    // The background's opacity is its alpha times the wall's dimming and the vignette; the
    // picture holds premultiplied colours, so a dimmed wall lets what lies under it show.
    const VignetteGrid vignette(settings.vignette, width, height);
    const Rgba& bg = settings.background;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const double alpha =
                std::clamp(double(bg.a), 0.0, 1.0) * d * vignette.at(int(x), int(y));
            uint8_t* px = &out[(size_t{y} * width + x) * 4];
            px[0] = byte_of(bg.r * alpha);
            px[1] = byte_of(bg.g * alpha);
            px[2] = byte_of(bg.b * alpha);
            px[3] = byte_of(alpha);
        }
    }
    const double fw = std::max(frame.width, 1e-9);
    const double fh = std::max(frame.height, 1e-9);
    const auto to_px = [&](double x, double y) {
        return std::array<int, 2>{
            static_cast<int>(std::clamp(std::lround(x / fw * width), 0L, long{width})),
            static_cast<int>(std::clamp(std::lround(y / fh * height), 0L, long{height}))};
    };
    const std::optional<tandra::Look> look = tile_frame(settings);
    for (const ClipWallTile& tile : tiles) {
        if (!(tile.opacity > 0)) {
            continue;
        }
        const WallTileShade shade = wall_tile_shade(tile, settings);
        const double p = shade.p;
        const auto [x0, y0, x1, y1] = pushed_in_rect(tile, frame);
        const auto [px0, py0] = to_px(x0, y0);
        const auto [px1, py1] = to_px(x1, y1);
        const PixelRect rect{px0, py0, px1, py1};
        TileStrength strength{shade.d * shade.t * shade.o * shade.opacity, shade.h, p, 1.0};
        const double o = shade.o;

        // B: the tile's brightness at its middle, which its border is drawn with.
        const double middle =
            wall_vignette_at(settings.vignette, (x0 + x1) / 2 / fw, (y0 + y1) / 2 / fh);
        const double brightness = std::pow(
            std::max(((1 - middle) * strength.h * 0.35 + middle) * d * o * tile.opacity, 0.0),
            1 / 2.2);
        const std::optional<PixelFrame> pixel_frame =
            tile_pixel_frame(look, settings, tile, strength.h, brightness, p);
        const WallClipPicture* picture =
            tile.clip && picture_of ? picture_of(tile.clip->clip) : nullptr;
        cover(out, width, rect, picture,
              tile.clip ? margins(tile.clip->clip) : std::array<double, 4>{}, strength, vignette,
              pixel_frame);
        if (tile.clip && tile.clip->incoming && picture_of) {
            if (const WallClipPicture* incoming = picture_of(*tile.clip->incoming)) {
                strength.scale = std::clamp(double(tile.clip->incoming_opacity), 0.0, 1.0);
                cover(out, width, rect, incoming, margins(*tile.clip->incoming), strength, vignette,
                      pixel_frame);
            }
        }
    }
    return out;
}

}  // namespace tandra::render
