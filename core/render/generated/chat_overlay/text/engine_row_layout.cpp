#include "render/generated/chat_overlay/text/engine_row_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "render/lettering/text_engine/font_system.h"
#include "render/lettering/text_engine/glyph_image.h"

namespace tandra::chat_overlay {
namespace {

constexpr float line_factor_of_rows = 1.28f;
constexpr float giant_line_factor = 3.84f;  // three ordinary lines

// One visual line of a shaped text as a layout of its own, its glyphs from x = 0.
render::TextLayout single_run(const render::TextLayout& whole, const render::LayoutRun& run) {
    render::TextLayout one;
    one.paragraphs = whole.paragraphs;
    one.font_size = whole.font_size;
    one.line_height = whole.line_height;
    one.runs.push_back(run);
    render::LayoutRun& r = one.runs.back();
    r.line_y -= r.line_top;
    r.line_top = 0;
    return one;
}

float run_advance(const render::LayoutRun& run) {
    float right = 0;
    for (const render::LaidGlyph& g : run.glyphs) {
        right = std::max(right, g.x + g.w);
    }
    return right;
}

// The width a run needs on a line: trailing blanks may hang over the wrap width.
float run_fit_width(const render::TextLayout& layout, const render::LayoutRun& run) {
    const std::string& text = layout.paragraphs[run.paragraph];
    float right = 0;
    for (const render::LaidGlyph& g : run.glyphs) {
        if (g.start < text.size() && text[g.start] != ' ') {
            right = std::max(right, g.x + g.w);
        }
    }
    return right;
}

class RowPlacer {
  public:
    RowPlacer(render::TextEngine& engine, const RowTextRequest& request, std::string family)
        : engine_(engine), request_(request), family_(std::move(family)) {
        row_.lines.push_back({0, request.line_height, 0});
    }

    void picture(size_t span, const SpanPicture& picture) {
        const float advance = (picture.width_em + picture.gap_em) * request_.size;
        if (pen_ > 0 && pen_ + advance > request_.wrap_width) {
            break_line();
        }
        PlacedRowPiece piece;
        piece.span = span;
        piece.line = row_.lines.size() - 1;
        piece.x = pen_;
        piece.advance = advance;
        row_.pieces.push_back(std::move(piece));
        if (picture.giant) {
            line().height = std::max(line().height, giant_line_factor * request_.size);
        }
        pen_ += advance;
        line().width = std::max(line().width, pen_);
    }

    // The whole text on the line when it fits there; else as many of its first words as fit
    // there, and the rest broken into lines by the engine, so that each line keeps its own
    // bidirectional order. A word wider than a line by itself breaks inside.
    void text(size_t span, std::string_view text, Rgba8 colour, uint16_t weight, bool italic) {
        italic_ = italic;
        const render::TextLayout whole = shape(text, weight, std::nullopt);
        if (fits(whole)) {
            place(span, whole, whole.runs[0], colour);
            return;
        }
        std::vector<size_t> ends;  // after each word and the blanks that follow it
        for (size_t at = text.find_first_not_of(' '); at < text.size();) {
            const size_t blank = text.find_first_of(" \n", at);
            if (blank == std::string_view::npos || text[blank] == '\n') {
                break;  // a line break ends what can share this line
            }
            at = text.find_first_not_of(' ', blank);
            at = at == std::string_view::npos ? text.size() : at;
            ends.push_back(at);
        }
        // The longest run of first words that fits beside what the line holds.
        size_t lo = 0, hi = ends.size();
        std::optional<render::TextLayout> prefix;
        while (lo < hi) {
            const size_t mid = (lo + hi + 1) / 2;
            render::TextLayout shaped = shape(text.substr(0, ends[mid - 1]), weight, std::nullopt);
            if (fits(shaped)) {
                lo = mid;
                prefix = std::move(shaped);
            } else {
                hi = mid - 1;
            }
        }
        size_t rest = 0;
        if (prefix) {
            place(span, *prefix, prefix->runs[0], colour);
            rest = ends[lo - 1];
        }
        if (rest >= text.size()) {
            return;
        }
        if (pen_ > 0) {
            break_line();
        }
        const render::TextLayout lines = shape(text.substr(rest), weight, request_.wrap_width);
        for (size_t i = 0; i < lines.runs.size(); ++i) {
            if (i > 0) {
                break_line();
            }
            place(span, lines, lines.runs[i], colour);
        }
    }

    void break_line() {
        const PlacedRowLine& last = line();
        row_.lines.push_back({last.top + last.height, request_.line_height, 0});
        pen_ = 0;
    }

    PlacedRow finish() {
        for (PlacedRowPiece& piece : row_.pieces) {
            const PlacedRowLine& l = row_.lines[piece.line];
            const float room = std::max(request_.wrap_width - l.width, 0.0f);
            piece.x += request_.align == CardTextAlign::right    ? room
                       : request_.align == CardTextAlign::centre ? room / 2
                                                                 : 0;
            if (piece.shaped) {
                const render::LayoutRun& run = piece.shaped->runs[0];
                piece.baseline_shift = (l.height - request_.line_height) / 2 + run.line_y;
            }
        }
        return std::move(row_);
    }

  private:
    PlacedRowLine& line() { return row_.lines.back(); }
    bool italic_ = false;  // of the span being placed

    render::TextLayout shape(std::string_view text, uint16_t weight, std::optional<double> width) {
        render::ShapeRequest shape;
        shape.text = text;
        shape.family = family_;
        shape.weight = weight;
        shape.italic = italic_;
        shape.size = request_.size;
        shape.line_factor = line_factor_of_rows;
        shape.width = width;
        shape.wrap = width ? render::WrapMode::WordOrGlyph : render::WrapMode::None;
        return render::shape_text(engine_, shape);
    }

    bool fits(const render::TextLayout& layout) const {
        return layout.runs.size() == 1 &&
               pen_ + run_fit_width(layout, layout.runs[0]) <= request_.wrap_width;
    }

    void place(size_t span, const render::TextLayout& layout, const render::LayoutRun& run,
               Rgba8 colour) {
        PlacedRowPiece piece;
        piece.span = span;
        piece.line = row_.lines.size() - 1;
        piece.x = pen_;
        piece.advance = run_advance(run);
        piece.shaped = single_run(layout, run);
        piece.colour = colour;
        line().width = std::max(line().width, pen_ + run_fit_width(layout, run));
        pen_ += piece.advance;
        row_.pieces.push_back(std::move(piece));
    }

    render::TextEngine& engine_;
    const RowTextRequest& request_;
    std::string family_;
    PlacedRow row_;
    float pen_ = 0;
};

uint32_t argb_of(Rgba8 c) {
    return (uint32_t{c[3]} << 24) | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
}

}  // namespace

PlacedRow place_row_text(render::TextEngine& engine, const std::vector<RowSpan>& spans,
                         const RowTextRequest& request) {
    render::trim_glyph_cache(engine);
    const std::string family = render::resolve_family(engine, request.family, 400).family;
    RowPlacer placer(engine, request, family);
    for (size_t i = 0; i < spans.size(); ++i) {
        const RowSpan& span = spans[i];
        if (span.picture) {
            placer.picture(i, *span.picture);
        } else {
            placer.text(i, span.text, span.color, span.weight, span.italic);
        }
    }
    if (request.trailing_line) {
        placer.break_line();
        placer.text(spans.size(), *request.trailing_line, request.colour, request.weight, false);
    }
    return placer.finish();
}

LaidOutText laid_out_text(render::TextEngine& engine, const PlacedRow& row) {
    LaidOutText out;
    for (const PlacedRowLine& line : row.lines) {
        out.width = std::max(out.width, line.width);
        out.height = std::max(out.height, line.top + line.height);
    }
    std::vector<render::GlyphPoint> points;
    for (const PlacedRowPiece& piece : row.pieces) {
        const PlacedRowLine& line = row.lines[piece.line];
        if (!piece.shaped) {
            auto same =
                std::find_if(out.pictures.begin(), out.pictures.end(), [&](const PictureBox& b) {
                    return b.span == piece.span && b.line_top == line.top;
                });
            if (same == out.pictures.end()) {
                out.pictures.push_back(
                    {piece.span, line.top, piece.x, piece.x + piece.advance, line.height});
            } else {
                same->x_min = std::min(same->x_min, piece.x);
                same->x_max = std::max(same->x_max, piece.x + piece.advance);
            }
            continue;
        }
        render::LayoutRun run = piece.shaped->runs[0];
        run.line_top = line.top;
        run.line_y = line.top + piece.baseline_shift;
        for (render::LaidGlyph& g : run.glyphs) {
            g.x += piece.x;
        }
        const uint32_t colour = argb_of(piece.colour);
        for (const render::LaidGlyph& g : run.glyphs) {
            const std::optional<render::GlyphImage>& image =
                render::cached_glyph(engine, render::glyph_key(g));
            if (!image || image->kind == render::GlyphPixelKind::Subpixel) {
                continue;
            }
            const render::GlyphPen pen = render::physical_position(g, run);
            points.clear();
            render::collect_glyph_pixels(*image, {pen.x, pen.y}, points, colour);
            for (const render::GlyphPoint& p : points) {
                uint8_t alpha = static_cast<uint8_t>(p.colour >> 24);
                if (image->kind == render::GlyphPixelKind::Mask) {
                    alpha = static_cast<uint8_t>((uint32_t{alpha} * piece.colour[3] + 127) / 255);
                }
                if (alpha == 0) {
                    continue;
                }
                out.glyphs.push_back({p.x, p.y,
                                      Rgba8{static_cast<uint8_t>(p.colour >> 16),
                                            static_cast<uint8_t>(p.colour >> 8),
                                            static_cast<uint8_t>(p.colour), alpha}});
            }
        }
    }
    return out;
}

LaidOutText EngineRowTextLayout::lay_out(const std::vector<RowSpan>& spans,
                                         const RowTextRequest& request) {
    return laid_out_text(engine_, place_row_text(engine_, spans, request));
}

}  // namespace tandra::chat_overlay
