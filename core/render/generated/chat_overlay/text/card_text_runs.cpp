#include "render/generated/chat_overlay/text/card_text_runs.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "render/lettering/text_engine/font_system.h"
#include "render/lettering/text_engine/glyph_image.h"
#include "render/lettering/text_engine/text_layout.h"
#include "render/lettering/text_engine/text_numbers.h"

namespace tandra::chat_overlay {
namespace {

// Bilinear sample of a plane; outside it reads 0.
float sample_plane(const std::vector<float>& plane, uint32_t w, uint32_t h, float x, float y) {
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    auto at = [&](float cx, float cy) -> float {
        if (cx < 0 || cy < 0 || cx >= static_cast<float>(w) || cy >= static_cast<float>(h)) {
            return 0;
        }
        return plane[static_cast<size_t>(cy) * w + static_cast<size_t>(cx)];
    };
    const float top = at(fx, fy) * (1 - tx) + at(fx + 1, fy) * tx;
    const float bottom = at(fx, fy + 1) * (1 - tx) + at(fx + 1, fy + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Every pixel takes the largest of nine samples around it, e pixels away.
void dilate(std::vector<float>& plane, uint32_t w, uint32_t h, float e) {
    const float d = 0.7071f * e;
    const float offsets[9][2] = {{0, 0}, {e, 0},  {-e, 0}, {0, e},  {0, -e},
                                 {d, d}, {d, -d}, {-d, d}, {-d, -d}};
    std::vector<float> out(plane.size(), 0.0f);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            float best = 0;
            for (const auto& o : offsets) {
                best = std::max(best, sample_plane(plane, w, h, static_cast<float>(x) + o[0],
                                                   static_cast<float>(y) + o[1]));
            }
            out[size_t{y} * w + x] = best;
        }
    }
    plane = std::move(out);
}

uint8_t engine_alignment(CardTextAlign align) {
    switch (align) {
        case CardTextAlign::centre:
            return 1;
        case CardTextAlign::right:
            return 2;
        case CardTextAlign::left:
            break;
    }
    return 0;
}

}  // namespace

float synthetic_bold_strength(float size) {
    const float f = std::clamp((size - 9) / 27, 0.0f, 1.0f);
    return (1.0f / 24 - f / 96) * size * 0.5f;
}

ShapedText shape_text(render::TextEngine& engine, std::string_view text,
                      const CardTextStyle& style) {
    render::ensure_builtin_font(engine, style.family);
    const bool synthetic_bold = style.weight >= 600 && !render::has_bold_face(engine, style.family);
    const uint16_t asked = synthetic_bold ? uint16_t{400} : style.weight;
    const render::ResolvedFamily resolved = render::resolve_family(engine, style.family, asked);
    render::trim_glyph_cache(engine);

    const float size = std::max(style.size, 1.0f);
    const float line_height = std::max(style.line_height, 1.0f);
    const float max_width = std::max(style.max_width, 0.0f);
    render::ShapeRequest request;
    request.text = text;
    request.family = resolved.family;
    request.weight = synthetic_bold ? uint16_t{400} : resolved.weight;
    request.italic = style.italic;
    request.size = size;
    request.line_factor = line_height / size;
    request.wrap = style.wrap ? render::WrapMode::WordOrGlyph : render::WrapMode::None;
    if (style.wrap) {
        request.width = max_width;
    }
    request.align = engine_alignment(style.align);
    const render::TextLayout layout = render::shape_text(engine, request);

    ShapedText shaped;
    shaped.text_width = render::widest_run(layout);
    const float e = synthetic_bold ? synthetic_bold_strength(size) : 0;
    shaped.margin = synthetic_bold ? static_cast<uint32_t>(std::ceil(e)) + 1 : 1;
    const size_t lines = std::max<size_t>(layout.runs.size(), 1);
    // Like every text picture, the planes stay within the largest text side: a card's wrap
    // width, size or line count cannot make them grow without bound; the rest is clipped.
    shaped.width =
        std::min(render::saturate_to<uint32_t>(
                     2.0 * shaped.margin + std::ceil(style.wrap ? max_width : shaped.text_width)),
                 render::largest_text_side);
    shaped.height = std::min(
        render::saturate_to<uint32_t>(std::ceil(double{line_height} * static_cast<double>(lines))),
        render::largest_text_side);
    const size_t pixels = size_t{shaped.width} * shaped.height;
    shaped.coverage.assign(pixels, 0.0f);
    shaped.colour.assign(pixels, Rgba8{0, 0, 0, 0});

    static_assert(sizeof(Rgba8) == 4);
    render::CoverageTarget target{
        static_cast<int32_t>(shaped.width), static_cast<int32_t>(shaped.height), shaped.coverage,
        std::span<uint8_t>(reinterpret_cast<uint8_t*>(shaped.colour.data()), pixels * 4)};
    for (const render::LayoutRun& run : layout.runs) {
        for (const render::LaidGlyph& g : run.glyphs) {
            const std::optional<render::GlyphImage>& image =
                render::cached_glyph(engine, render::glyph_key(g));
            if (!image || image->kind == render::GlyphPixelKind::Subpixel) {
                continue;
            }
            const render::GlyphPen pen = render::physical_position(g, run);
            render::blend_glyph_coverage(
                *image, {pen.x + static_cast<int32_t>(shaped.margin), pen.y}, target, 0xFFFFFFFFu);
        }
    }
    if (synthetic_bold && e > 0.05f) {
        dilate(shaped.coverage, shaped.width, shaped.height, e);
    }
    return shaped;
}

void draw_shaped_text(CardCanvas& canvas, const ShapedText& shaped, float x, float y,
                      const CardTextPaint& paint, CardRect clip) {
    const int64_t ox = std::llround(x), oy = std::llround(y);
    const Premultiplied plain = premultiply(paint.colour);
    const float span = std::max(paint.span_x1 - paint.span_x0, 1.0f);
    for (uint32_t r = 0; r < shaped.height; ++r) {
        const int64_t cy = oy + r;
        if (cy < 0 || cy >= canvas.height || static_cast<float>(cy) < clip.y0 ||
            static_cast<float>(cy) >= clip.y1) {
            continue;
        }
        for (uint32_t c = 0; c < shaped.width; ++c) {
            const size_t i = size_t{r} * shaped.width + c;
            const float v = shaped.coverage[i];
            const int64_t cx = ox + c;
            if (v <= 0 || cx < 0 || cx >= canvas.width || static_cast<float>(cx) < clip.x0 ||
                static_cast<float>(cx) >= clip.x1) {
                continue;
            }
            Premultiplied colour = plain;
            if (shaped.colour[i][3] != 0) {
                colour = premultiply(shaped.colour[i]);
            } else if (!paint.gradient.empty()) {
                colour = sample_gradient(paint.gradient,
                                         (static_cast<float>(cx) + 0.5f - paint.span_x0) / span);
            }
            Premultiplied& d = canvas.pixels[static_cast<size_t>(cy) * canvas.width + cx];
            const float keep = 1 - v * colour[3];
            for (int k = 0; k < 4; ++k) {
                d[k] = v * colour[k] + keep * d[k];
            }
        }
    }
}

MeasuredText EngineCardText::measure(std::string_view text, const CardTextStyle& style) {
    const ShapedText shaped = shape_text(engine_, text, style);
    return {shaped.text_width, static_cast<float>(shaped.height),
            static_cast<float>(shaped.margin)};
}

void EngineCardText::draw(CardCanvas& canvas, std::string_view text, const CardTextStyle& style,
                          float x, float y, const CardTextPaint& paint, CardRect clip) {
    draw_shaped_text(canvas, shape_text(engine_, text, style), x, y, paint, clip);
}

}  // namespace tandra::chat_overlay
