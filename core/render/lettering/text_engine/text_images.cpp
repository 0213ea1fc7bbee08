#include "render/lettering/text_engine/text_images.h"

#include <algorithm>
#include <cmath>

#include "base/unicode.h"
#include "render/lettering/text_engine/font_system.h"
#include "render/lettering/text_engine/text_fitting.h"
#include "render/lettering/text_engine/text_layout.h"
#include "render/lettering/text_engine/text_numbers.h"

namespace tandra::render {
namespace {

void merge(TextImage& picture, int64_t x, int64_t y, uint32_t a) {
    uint8_t* p = picture.pixels.data() + (static_cast<size_t>(y) * picture.width + x) * 4;
    p[0] = p[1] = p[2] = 255;
    const uint32_t alpha = p[3];
    p[3] = static_cast<uint8_t>(std::min<uint32_t>(255, alpha + a - alpha * a / 255));
}

// Character indexes of one paragraph: for every byte offset, the characters before it; for every
// character, the index of the first character of its word.
struct ParagraphIndex {
    uint64_t line_start = 0;
    std::vector<uint64_t> chars_before;  // by byte offset, size + 1 entries
    std::vector<uint64_t> word_start;    // by character
    std::vector<bool> blank;             // by character
};

std::vector<ParagraphIndex> index_paragraphs(const TextLayout& layout) {
    std::vector<ParagraphIndex> out;
    uint64_t start = 0;
    for (const std::string& text : layout.paragraphs) {
        ParagraphIndex index;
        index.line_start = start;
        index.chars_before.assign(text.size() + 1, 0);
        uint64_t count = 0;
        uint64_t word = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t at = pos;
            const std::optional<char32_t> c = decode_utf8_at(text, pos);
            if (pos <= at) {
                pos = at + 1;
            }
            for (size_t b = at; b < pos; ++b) {
                index.chars_before[b] = count;
            }
            const bool white = c && is_white_space(*c);
            index.word_start.push_back(word);
            index.blank.push_back(white);
            ++count;
            if (white) {
                word = count;
            }
        }
        index.chars_before[text.size()] = count;
        start += count + 1;
        out.push_back(std::move(index));
    }
    return out;
}

struct Pen {
    size_t run = 0;
    double x = 0;
};

struct GlyphDraw {
    double factor = 1;
    const Pen* pen = nullptr;  // handwriting only
    size_t run = 0;
    double fade = 1;
};

void draw_glyph(TextEngine& engine, TextImage& picture, const LaidGlyph& glyph,
                const LayoutRun& run, int64_t offset, const GlyphDraw& how) {
    const std::optional<GlyphImage>& image = cached_glyph(engine, glyph_key(glyph));
    if (!image || image->kind == GlyphPixelKind::Subpixel) {
        return;
    }
    const GlyphPen pen = physical_position(glyph, run);
    for (int32_t r = 0; r < image->height; ++r) {
        const int64_t y = int64_t{pen.y} + offset - image->top + r;
        if (y < 0 || y >= picture.height) {
            continue;
        }
        for (int32_t c = 0; c < image->width; ++c) {
            const int64_t x = int64_t{pen.x} + image->left + c;
            if (x < 0 || x >= picture.width) {
                continue;
            }
            double value = glyph_coverage(*image, c, r) * how.factor;
            if (how.pen) {
                if (how.run > how.pen->run) {
                    value = 0;
                } else if (how.run == how.pen->run) {
                    value *= std::clamp((how.pen->x - static_cast<double>(x)) / how.fade, 0.0, 1.0);
                }
            }
            const int32_t a = std::clamp(round_to<int32_t>(value), 0, 255);
            if (a > 0) {
                merge(picture, x, y, static_cast<uint32_t>(a));
            }
        }
    }
}

// Where the handwriting pen stands at progress p.
Pen find_pen(const TextLayout& layout, const std::vector<ParagraphIndex>& index, double p) {
    const double whole = std::floor(p);
    const double frac = p - whole;
    size_t passed_runs = 0;
    for (size_t r = 0; r < layout.runs.size(); ++r) {
        const LayoutRun& run = layout.runs[r];
        const ParagraphIndex& line = index[run.paragraph];
        for (const LaidGlyph& g : run.glyphs) {
            const double s = static_cast<double>(line.line_start + line.chars_before[g.start]);
            const double e = static_cast<double>(line.line_start + line.chars_before[g.end]);
            if (whole < s) {
                return {r, g.x};
            }
            const double m = std::max(e, s + 1);
            if (whole >= m) {
                continue;
            }
            return {r, g.x + (g.font_size * 0.6 + g.w) * (frac + whole - s) / (m - s)};
        }
        passed_runs = r + 1;
    }
    return {passed_runs, 0};
}

uint64_t scramble_letter(uint64_t s, uint32_t tick) {
    uint64_t h = (s * 0x9E3779B97F4A7C15ULL) ^ (uint64_t{tick} * 0xC2B2AE3D27D4EB4FULL);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return h % scramble_alphabet.size();
}

std::shared_ptr<const TextImage> store(TextEngine& engine, const TextSpec& spec, TextImage image) {
    auto shared = std::make_shared<const TextImage>(std::move(image));
    engine.images[spec] = shared;
    return shared;
}

// The plain path: free text without a reveal, every glyph pixel through `blend_coverage`.
TextImage draw_free_text(TextEngine& engine, const TextSpec& spec) {
    const FreeTextMeasure measure = measure_free_text(engine, spec);
    TextImage picture = blank_text_image(measure.width, measure.height);
    for (const LayoutRun& run : measure.layout.runs) {
        for (const LaidGlyph& glyph : run.glyphs) {
            const std::optional<GlyphImage>& image = cached_glyph(engine, glyph_key(glyph));
            if (!image || image->kind == GlyphPixelKind::Subpixel) {
                continue;
            }
            const GlyphPen pen = physical_position(glyph, run);
            for (int32_t r = 0; r < image->height; ++r) {
                for (int32_t c = 0; c < image->width; ++c) {
                    const uint32_t coverage = glyph_coverage(*image, c, r);
                    blend_coverage(picture, int64_t{pen.x} + image->left + c,
                                   int64_t{pen.y} - image->top + r, 1, 1,
                                   (coverage << 24) | 0x00FFFFFF);
                }
            }
        }
    }
    return picture;
}

}  // namespace

TextImage blank_text_image(uint64_t width, uint64_t height) {
    TextImage picture;
    picture.width = static_cast<uint32_t>(std::clamp<uint64_t>(width, 1, largest_text_side));
    picture.height = static_cast<uint32_t>(std::clamp<uint64_t>(height, 1, largest_text_side));
    picture.pixels.assign(size_t{picture.width} * picture.height * 4, 0);
    return picture;
}

void blend_coverage(TextImage& picture, int64_t x, int64_t y, int64_t w, int64_t h,
                    uint32_t colour) {
    const uint32_t a = colour >> 24;
    if (a == 0) {
        return;
    }
    const int64_t x_end = std::min<int64_t>(picture.width, x + w);
    const int64_t y_end = std::min<int64_t>(picture.height, y + h);
    for (int64_t Y = std::max<int64_t>(0, y); Y < y_end; ++Y) {
        for (int64_t X = std::max<int64_t>(0, x); X < x_end; ++X) {
            merge(picture, X, Y, a);
        }
    }
}

TextImage rasterize_text(TextEngine& engine, const TextSpec& spec) {
    const TextFit fit = fit_text(engine, spec);
    const double size = fit.size_px;
    const double line_height = size * line_factor(spec);
    const bool boxed = spec.text_box.has_value();
    std::optional<double> width;
    WrapMode wrap = WrapMode::WordOrGlyph;
    if (boxed) {
        width = std::max<double>(spec.text_box->width, 1);
        if (spec.text_box->fit && fit.text == spec.text) {
            wrap = WrapMode::Word;
        }
    }
    ShapeRequest request = spec_request(spec, fit.text, size, width, wrap);
    TextLayout layout = shape_text(engine, request);
    const float widest = widest_run(layout);
    const size_t lines = layout.runs.size();
    if (spec.align != 0 && (boxed || lines > 1)) {
        if (!boxed) {
            request.width = std::max(std::ceil(double{widest}), 1.0);
        }
        request.align = spec.align;
        layout = shape_text(engine, request);
    }

    TextImage picture;
    int64_t offset = 0;
    if (boxed) {
        const double w = std::max<uint32_t>(spec.text_box->width, 1);
        const double h = std::max<uint32_t>(spec.text_box->height, 1);
        picture = blank_text_image(static_cast<uint64_t>(w), static_cast<uint64_t>(h));
        const double used = static_cast<double>(lines) * line_height;
        if (h > used) {
            offset =
                round_to<int32_t>(std::min<uint8_t>(spec.text_box->valign, 2) * (h - used) * 0.5);
        }
    } else {
        picture = blank_text_image(
            std::max<uint64_t>(1, saturate_to<uint32_t>(std::ceil(double{widest}) + 2)),
            std::max<uint64_t>(
                1, saturate_to<uint32_t>(
                       std::ceil(static_cast<double>(std::max<size_t>(lines, 1)) * line_height))));
    }

    const std::vector<ParagraphIndex> index = index_paragraphs(layout);
    const std::optional<RevealFrame>& reveal = spec.reveal;
    const double p = reveal ? reveal->milli_chars / 1000.0 : 0;
    std::vector<LaidGlyph> replacements;
    Pen pen;
    const double fade = std::max(size * 0.6, 2.0);
    if (reveal && reveal->kind == RevealKind::Scramble) {
        const TextLayout letters = shape_text(
            engine, spec_request(spec, scramble_alphabet, size, std::nullopt, WrapMode::None));
        if (!letters.runs.empty()) {
            replacements = letters.runs.front().glyphs;
        }
    }
    if (reveal && reveal->kind == RevealKind::Handwriting) {
        pen = find_pen(layout, index, p);
    }

    std::optional<std::pair<double, double>> first_met;
    std::optional<std::pair<double, double>> caret;
    for (size_t r = 0; r < layout.runs.size(); ++r) {
        const LayoutRun& run = layout.runs[r];
        const ParagraphIndex& line = index[run.paragraph];
        for (const LaidGlyph& glyph : run.glyphs) {
            const uint64_t first_char = line.chars_before[glyph.start];
            const double s = static_cast<double>(line.line_start + first_char);
            if (!first_met) {
                first_met = {glyph.x, run.line_top};
            }
            GlyphDraw how;
            how.run = r;
            bool drawn = true;
            if (reveal && reveal->kind == RevealKind::Scramble && p < s + 1) {
                const bool white = first_char < line.blank.size() && line.blank[first_char];
                if (white) {
                    draw_glyph(engine, picture, glyph, run, offset, how);
                } else {
                    const uint64_t letter = scramble_letter(static_cast<uint64_t>(s), reveal->tick);
                    how.factor = 0.85;
                    if (letter < replacements.size()) {
                        LaidGlyph replacement = replacements[letter];
                        replacement.x = glyph.x + (glyph.w - replacement.w) * 0.5f;
                        replacement.y = glyph.y;
                        draw_glyph(engine, picture, replacement, run, offset, how);
                    } else {
                        draw_glyph(engine, picture, glyph, run, offset, how);
                    }
                }
            } else if (reveal && reveal->kind == RevealKind::Handwriting) {
                how.pen = &pen;
                how.fade = fade;
                draw_glyph(engine, picture, glyph, run, offset, how);
            } else {
                double v = 1;
                if (reveal) {
                    switch (reveal->kind) {
                        case RevealKind::Typewriter:
                        case RevealKind::Handwriting:
                            v = p >= s + 1 ? 1 : 0;
                            break;
                        case RevealKind::Words: {
                            const uint64_t word = first_char < line.word_start.size()
                                                      ? line.word_start[first_char]
                                                      : 0;
                            v = p > static_cast<double>(line.line_start + word) ? 1 : 0;
                            break;
                        }
                        case RevealKind::Fade:
                            v = std::clamp((p - s) / 6, 0.0, 1.0);
                            break;
                        case RevealKind::Scramble:
                            v = 1;
                            break;
                    }
                }
                if (v <= 0) {
                    drawn = false;
                } else {
                    how.factor = v;
                    draw_glyph(engine, picture, glyph, run, offset, how);
                }
            }
            if (drawn) {
                caret = {glyph.x + glyph.w, run.line_top};
            }
        }
    }

    if (reveal && reveal->cursor && first_met) {
        const auto [x, top_of_line] = caret.value_or(*first_met);
        const int64_t top = int64_t{round_to<int32_t>(0.12 * line_height + top_of_line)} + offset;
        const int64_t bottom =
            int64_t{round_to<int32_t>(0.88 * line_height + top_of_line)} + offset;
        const int64_t left = round_to<int32_t>(x + 0.04 * size);
        const int64_t w = round_to<int32_t>(std::max(0.07 * size, 1.0));
        for (int64_t y = std::max<int64_t>(top, 0); y < std::min<int64_t>(bottom, picture.height);
             ++y) {
            for (int64_t X = std::max<int64_t>(left, 0);
                 X < std::min<int64_t>(left + w, picture.width); ++X) {
                uint8_t* px =
                    picture.pixels.data() + (static_cast<size_t>(y) * picture.width + X) * 4;
                px[0] = px[1] = px[2] = px[3] = 255;
            }
        }
    }
    return picture;
}

std::shared_ptr<const TextImage> render_text(TextEngine& engine, const TextSpec& spec) {
    if (auto found = engine.images.find(spec); found != engine.images.end()) {
        return found->second;
    }
    ensure_builtin_font(engine, spec.family);
    // Lamp letters take the size as it is; without the LED board's drawing they are smooth text.
    const bool lamps = (spec.led_lettering == 1 || spec.led_lettering == 2) && engine.led_text_mask;
    if (spec.gdi_sizing && !lamps) {
        std::shared_ptr<const TextImage> picture =
            render_text(engine, apply_gdi_sizing(engine, spec));
        engine.images[spec] = picture;
        return picture;
    }
    if (spec.pad == 0) {
        if (lamps) {
            const double lamps = spec.led_lettering == 1 ? 7 : 9;
            const uint32_t cell = std::clamp<uint32_t>(
                round_to<uint32_t>(spec.size_tenths / 10.0 * 0.7 / lamps), 2, 256);
            TextImage lamp = engine.led_text_mask(spec.text, spec.led_lettering, spec.align, cell);
            if (lamp.width == 0 || lamp.height == 0 || lamp.width > largest_text_side ||
                lamp.height > largest_text_side ||
                lamp.pixels.size() != size_t{lamp.width} * lamp.height * 4) {
                lamp = blank_text_image(lamp.width, lamp.height);
            }
            return store(engine, spec, std::move(lamp));
        }
        if (!spec.text_box && !spec.reveal) {
            return store(engine, spec, draw_free_text(engine, spec));
        }
        return store(engine, spec, rasterize_text(engine, spec));
    }
    TextSpec bare = spec;
    bare.pad = 0;
    const std::shared_ptr<const TextImage> inner = render_text(engine, bare);
    const uint64_t pad = spec.pad;
    TextImage picture = blank_text_image(inner->width + 2 * pad, inner->height + 2 * pad);
    for (uint64_t row = 0; row < inner->height && pad + row < picture.height; ++row) {
        if (pad >= picture.width) {
            break;
        }
        const uint64_t count = std::min<uint64_t>(inner->width, picture.width - pad);
        std::copy_n(inner->pixels.data() + row * inner->width * 4, count * 4,
                    picture.pixels.data() + ((pad + row) * picture.width + pad) * 4);
    }
    return store(engine, spec, std::move(picture));
}

void evict_stale_texts(TextEngine& engine, const TextSpecSet& keep) {
    if (keep.empty()) {
        engine.images.clear();
    } else {
        std::erase_if(engine.images,
                      [&](const auto& entry) { return !keep.contains(entry.first); });
    }
    trim_glyph_cache(engine);
}

void remove_text_image(TextEngine& engine, const TextSpec& spec) {
    engine.images.erase(spec);
}

void warm_up_text(TextEngine& engine) {
    for (uint16_t weight : {uint16_t{400}, uint16_t{700}}) {
        TextSpec spec;
        spec.text = "Tandra Studio 0123456789";
        spec.family = "Inter";
        spec.size_tenths = 480;
        spec.weight = weight;
        render_text(engine, spec);
        remove_text_image(engine, spec);
    }
}

}  // namespace tandra::render
