#include "render/generated/chat_overlay/rows/row_paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/generated/chat_overlay/layer/alert_picture.h"
#include "render/generated/chat_overlay/pixels/card_canvas.h"
#include "render/generated/chat_overlay/pixels/numbers.h"
#include "render/generated/chat_overlay/pixels/row_pixels.h"
#include "render/generated/chat_overlay/rows/row_look.h"

namespace tandra::chat_overlay {

namespace {

struct Canvas {
    std::vector<uint8_t>& px;
    uint32_t w, h;
    void blend(int64_t x, int64_t y, Rgba8 c, float opacity) {
        if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) {
            return;
        }
        blend_pixel(px, w, h, static_cast<int32_t>(x), static_cast<int32_t>(y), c, opacity);
    }
    const uint8_t* at(uint32_t x, uint32_t y) const { return &px[4 * (x + size_t{w} * y)]; }
};

void card_background(Canvas& c, const CardStyle& style, float x0, float bw, uint32_t radius) {
    const float H = static_cast<float>(c.h);
    const float r = std::max(std::min({static_cast<float>(radius), bw / 2, H / 2}), 0.0f);
    const float cx = x0 + bw / 2, cy = H / 2;
    const float a = style.angle * std::numbers::pi_v<float> / 180.0f;
    const float sn = std::sin(a), cs = std::cos(a);
    const float length = bw * std::abs(sn) + H * std::abs(cs);
    const size_t n = style.stops.size();
    for (uint32_t y = 0; y < c.h; ++y) {
        for (int64_t x = std::max<int64_t>(to_i32(std::floor(x0)), 0);
             x < std::min<int64_t>(to_i32(std::ceil(x0 + bw)), c.w); ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float qx = std::abs(dx) - (bw / 2 - r), qy = std::abs(dy) - (H / 2 - r);
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                            std::min(std::max(qx, qy), 0.0f);
            float coverage = std::clamp(r - outside + 0.5f, 0.0f, 1.0f);
            if (!(coverage > 0)) {
                continue;
            }
            Rgba8 colour = style.stops[0];
            if (n > 1) {
                float t =
                    length > 0 ? std::clamp((dx * sn - dy * cs) / length + 0.5f, 0.0f, 1.0f) : 0.0f;
                float p = t * static_cast<float>(n - 1);
                size_t i = std::min(static_cast<size_t>(std::floor(p)), n - 2);
                float f = p - static_cast<float>(i);
                for (int k = 0; k < 3; ++k) {
                    colour[k] = to_byte(style.stops[i][k] +
                                        (style.stops[i + 1][k] - style.stops[i][k]) * f);
                }
                colour[3] = style.stops[i][3];
            }
            c.blend(x, y, {colour[0], colour[1], colour[2], 255}, coverage * colour[3] / 255.0f);
        }
    }
}

void card_border(Canvas& c, const CardStyle& style, float x0, float bw, uint32_t radius) {
    const float H = static_cast<float>(c.h);
    const float w = static_cast<float>(style.border_width);
    std::vector<uint8_t> outer(c.px.size(), 0), inner(c.px.size(), 0);
    fill_rounded_rect(outer, c.w, c.h, x0, 0, x0 + bw, H, static_cast<float>(radius),
                      style.border_color);
    fill_rounded_rect(inner, c.w, c.h, x0 + w, w, x0 + bw - w, H - w,
                      std::max(static_cast<float>(radius) - w, 0.0f), {0, 0, 0, 255});
    for (uint32_t y = 0; y < c.h; ++y) {
        for (uint32_t x = 0; x < c.w; ++x) {
            size_t i = 4 * (x + size_t{c.w} * y);
            float k = outer[i + 3] / 255.0f * (1 - inner[i + 3] / 255.0f);
            if (k > 0) {
                c.blend(x, y, style.border_color, k);
            }
        }
    }
}

Rgba8 towards(Rgba8 base, Rgba8 accent, float f) {
    Rgba8 out = base;
    for (int k = 0; k < 3; ++k) {
        out[k] = to_byte(base[k] + (accent[k] - base[k]) * f);
    }
    return out;
}

float aspect_of(const std::shared_ptr<const chat::ChatImage>& image) {
    if (!image) {
        return 1;
    }
    float h = image->height == 0 ? 1.0f : static_cast<float>(image->height);
    return std::clamp(static_cast<float>(image->width) / h, 0.25f, 4.0f);
}

}  // namespace

RowPicture paint_chat_row(const ChatEvent& event, const ChatOverlaySettings& settings,
                          bool featured, float scale, const std::vector<RowSpan>& spans,
                          const LaidOutRow& row, const std::optional<CardStyle>& style,
                          const RowLookMarks& look, chat::ChatImages& images) {
    RowPicture picture;
    picture.width = settings.box_width;
    picture.height = row.box.height;
    picture.content.assign(size_t{picture.width} * picture.height * 4, 0);
    Canvas c{picture.content, picture.width, picture.height};
    const float T = static_cast<float>(settings.text_size);
    const float x0 = static_cast<float>(row.box.bubble_left);
    const float bw = static_cast<float>(row.box.bubble_width);
    const float H = static_cast<float>(picture.height);
    const Rgba8 accent = row_accent_colour(event);

    // 1-3. Background, bubble, accent bar.
    if (style) {
        card_background(c, *style, x0, bw, settings.radius);
        if (style->has_border) {
            card_border(c, *style, x0, bw, settings.radius);
        }
    } else if (settings.look == OverlayLook::bubbles && !look.framed) {
        Rgba8 bubble = settings.background;
        if (featured) {
            bubble = towards(settings.background, accent, 0.3f);
            bubble[3] = std::max<uint8_t>(settings.background[3], 225);
        } else if (event.kind >= ChatEventKind::announcement) {
            bubble = towards(settings.background, accent, 0.18f);
        }
        fill_rounded_rect(picture.content, c.w, c.h, x0, 0, x0 + bw, H,
                          static_cast<float>(settings.radius), bubble);
    }
    const float b = static_cast<float>(row.measures.bar);
    if (b > 0) {
        fill_rounded_rect(picture.content, c.w, c.h, x0, 0, x0 + b, H,
                          std::min(b / 2, static_cast<float>(settings.radius)), accent);
    }
    const int64_t ox = row.box.text_x + row.box.shift;
    const int64_t oy = row.box.text_y;

    // 5. Text glow beneath the text.
    if (look.text_glow) {
        std::vector<float> plane(size_t{c.w} * c.h, 0.0f);
        for (const GlyphPixel& g : row.glyphs) {
            int64_t x = g.x + ox, y = g.y + oy;
            if (x >= 0 && y >= 0 && x < c.w && y < c.h) {
                float& v = plane[static_cast<size_t>(y) * c.w + x];
                v = std::min(v + g.colour[3] / 255.0f, 1.0f);
            }
        }
        CardCanvas glow = CardCanvas::transparent(c.w, c.h);
        Premultiplied colour = premultiply(*look.text_glow);
        for (float sigma : {8 * scale, 4 * scale}) {
            std::vector<float> blurred = plane;
            gaussian_blur_plane(blurred, c.w, c.h, sigma);
            for (size_t i = 0; i < blurred.size(); ++i) {
                if (blurred[i] > 0) {
                    float v = std::min(blurred[i], 1.0f);
                    Premultiplied& d = glow.pixels[i];
                    for (int k = 0; k < 4; ++k) {
                        d[k] = v * colour[k] + (1 - v * colour[3]) * d[k];
                    }
                }
            }
        }
        std::vector<uint8_t> bytes = canvas_to_rgba8(glow.pixels);
        for (uint32_t y = 0; y < c.h; ++y) {
            for (uint32_t x = 0; x < c.w; ++x) {
                const uint8_t* p = &bytes[4 * (x + size_t{c.w} * y)];
                if (p[3] != 0) {
                    c.blend(x, y, {p[0], p[1], p[2], p[3]}, 1);
                }
            }
        }
    }
    // 6. The lines look's drop shadow, before any text.
    if (settings.look == OverlayLook::lines) {
        const int64_t o = std::max<int64_t>(std::lround(T / 14), 1);
        for (const GlyphPixel& g : row.glyphs) {
            int64_t x = g.x + ox, y = g.y + oy;
            float a = g.colour[3] / 255.0f;
            c.blend(x + o, y + o, {0, 0, 0, 255}, 0.55f * a);
            c.blend(x, y + o, {0, 0, 0, 255}, 0.35f * a);
            c.blend(x + o, y, {0, 0, 0, 255}, 0.35f * a);
        }
    }
    // 7. The text.
    for (const GlyphPixel& g : row.glyphs) {
        c.blend(g.x + ox, g.y + oy, g.colour, 1);
    }
    // 8. Inline pictures.
    for (const PictureBox& box : row.pictures) {
        if (box.span >= spans.size() || !spans[box.span].picture) {
            continue;
        }
        const SpanPicture& sp = *spans[box.span].picture;
        float u = std::max(box.x_max - box.x_min - sp.gap_em * T, 1.0f);
        float cx = box.x_min + u / 2 + static_cast<float>(ox);
        float cy = box.line_top + box.line_height / 2 + static_cast<float>(oy);
        std::shared_ptr<const chat::ChatImage> own = images.get(sp.address);
        float aspect = sp.round ? 1.0f : aspect_of(own);
        float h = std::min(1.6f * box.line_height, sp.height_em * T);
        float w = std::min(h * aspect, u + 0.2f * T);
        if (sp.cycle.size() < 2) {
            picture.images.push_back({sp.address, cx - w / 2, cy - h / 2, w, h, sp.round});
            if (!own && !sp.round) {
                picture.incomplete = true;
            }
            for (const std::string& overlay : sp.overlays) {
                std::shared_ptr<const chat::ChatImage> over = images.get(overlay);
                float ow = h * aspect_of(over);
                picture.images.push_back({overlay, cx - ow / 2, cy - h / 2, ow, h, false});
                if (!over) {
                    picture.incomplete = true;
                }
            }
        } else {
            picture.cycling_slots.push_back({sp.cycle, cx - w / 2, cy - h / 2, w, h});
            for (const std::string& address : sp.cycle) {
                if (!images.get(address)) {
                    picture.incomplete = true;
                }
            }
        }
    }
    // 9. A framed look's planes, painted by the composer at every frame.
    if (look.framed_look) {
        LookFrame frame =
            prepare_look_frame(*look.framed_look, x0, bw, picture.width, picture.height, scale);
        picture.look = std::move(frame.look);
        picture.look_width = frame.width;
        picture.look_height = frame.height;
        picture.look_x = frame.x;
        picture.look_rise = frame.rise;
    }
    // 10. Idle motion.
    if (look.motion) {
        picture.idle_motion = IdleMotion{*look.motion};
    }
    picture.motion_scale = scale;
    // 11. The alert picture above an event card.
    float centre = settings.align_center ? static_cast<float>(settings.box_width) / 2 : x0 + bw / 2;
    return add_alert_picture(std::move(picture), event.kind, settings, featured, centre, images);
}

}  // namespace tandra::chat_overlay
