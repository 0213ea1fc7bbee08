#include "render/lettering/text_engine/text_layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include "base/unicode.h"
#include "render/lettering/text_engine/font_system.h"
#include "render/lettering/text_engine/text_numbers.h"

namespace tandra::render {
namespace {

struct CodePoint {
    char32_t c = 0;
    size_t byte = 0;    // offset in the paragraph
    size_t length = 0;  // bytes
    uint8_t level = 0;
    UScriptCode script = USCRIPT_COMMON;
    uint32_t face = 0;
};

struct Cluster {
    size_t start = 0;
    size_t end = 0;
    uint8_t level = 0;
    bool blank = true;
    bool break_after = false;
    float advance = 0;
    std::vector<LaidGlyph> glyphs;  // x relative to the cluster's start
};

// Characters that belong to the cluster before them and take its face.
bool joins_previous(char32_t c) {
    const int8_t category = u_charType(c);
    return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK ||
           category == U_COMBINING_SPACING_MARK || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

std::vector<CodePoint> code_points(std::string_view text) {
    std::vector<CodePoint> points;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        const std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (pos <= start) {
            pos = start + 1;
        }
        points.push_back({c.value_or(0xFFFD), start, pos - start});
    }
    return points;
}

// UTF-16 form of the paragraph and, for every unit, the byte offset of its code point.
void to_utf16(const std::vector<CodePoint>& points, size_t bytes, std::u16string& units,
              std::vector<size_t>& unit_bytes) {
    for (const CodePoint& p : points) {
        const char32_t c = p.c > 0x10FFFF || (p.c >= 0xD800 && p.c <= 0xDFFF) ? 0xFFFD : p.c;
        if (c > 0xFFFF) {
            units.push_back(static_cast<char16_t>(U16_LEAD(c)));
            units.push_back(static_cast<char16_t>(U16_TRAIL(c)));
            unit_bytes.push_back(p.byte);
            unit_bytes.push_back(p.byte);
        } else {
            units.push_back(static_cast<char16_t>(c));
            unit_bytes.push_back(p.byte);
        }
    }
    unit_bytes.push_back(bytes);
}

// Bidi levels per code point; the paragraph's own level.
uint8_t assign_levels(std::vector<CodePoint>& points, const std::u16string& units) {
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    uint8_t paragraph = 0;
    if (bidi && !units.empty()) {
        ubidi_setPara(bidi, reinterpret_cast<const UChar*>(units.data()),
                      static_cast<int32_t>(units.size()), UBIDI_DEFAULT_LTR, nullptr, &status);
        const UBiDiLevel* levels = U_SUCCESS(status) ? ubidi_getLevels(bidi, &status) : nullptr;
        if (U_SUCCESS(status) && levels) {
            size_t unit = 0;
            for (CodePoint& p : points) {
                p.level = levels[unit];
                unit += p.c > 0xFFFF ? 2 : 1;
            }
            paragraph = ubidi_getParaLevel(bidi);
        }
    }
    ubidi_close(bidi);
    return paragraph;
}

void assign_scripts(std::vector<CodePoint>& points) {
    UScriptCode current = USCRIPT_COMMON;
    for (CodePoint& p : points) {
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(p.c, &status);
        if (U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED) {
            current = script;
            break;
        }
    }
    for (CodePoint& p : points) {
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(p.c, &status);
        if (U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED) {
            current = script;
        }
        p.script = current;
    }
}

bool is_colour_face(const TextEngine& engine, uint32_t face_id) {
    return std::any_of(engine.fonts.faces.begin(), engine.fonts.faces.end(),
                       [&](const FontFaceInfo& f) { return f.id == face_id && f.colour; });
}

// Control characters have no glyph of their own: a tab draws as the space it stands for,
// the others (a carriage return before "\n") as nothing.
bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

void assign_faces(TextEngine& engine, std::vector<CodePoint>& points, uint32_t primary) {
    for (size_t i = 0; i < points.size(); ++i) {
        CodePoint& p = points[i];
        if (i > 0 && joins_previous(p.c)) {
            p.face = points[i - 1].face;
            continue;
        }
        const bool emoji = u_hasBinaryProperty(p.c, UCHAR_EMOJI_PRESENTATION) ||
                           (i + 1 < points.size() && points[i + 1].c == 0xFE0F);
        if (emoji) {
            if (const uint32_t colour = fallback_face(engine, p.c, true);
                colour != 0 && colour != primary && is_colour_face(engine, colour)) {
                p.face = colour;
                continue;
            }
        }
        if (is_control(p.c) || face_has_char(engine, primary, p.c)) {
            p.face = primary;
            continue;
        }
        const uint32_t other = fallback_face(engine, p.c, false);
        p.face = other != 0 ? other : primary;
    }
}

uint16_t face_weight(TextEngine& engine, uint32_t face_id, uint16_t asked) {
    LoadedFace* face = load_face(engine, face_id);
    if (face && face->variable) {
        return asked;
    }
    for (const FontFaceInfo& info : engine.fonts.faces) {
        if (info.id == face_id) {
            return info.weight;
        }
    }
    return asked;
}

// Shapes one item (code points [first, last) of one level, script and face) into clusters in
// logical order.
void shape_item(TextEngine& engine, std::string_view text, const std::vector<CodePoint>& points,
                size_t first, size_t last, uint16_t weight, float size,
                std::vector<Cluster>& clusters) {
    const CodePoint& head = points[first];
    const size_t start = head.byte;
    const size_t end = last < points.size() ? points[last].byte : text.size();
    LoadedFace* face = head.face ? load_face(engine, head.face) : nullptr;
    const bool rtl = (head.level & 1) != 0;
    std::vector<Cluster> shaped;
    if (!face) {
        return;
    }
    const uint16_t used_weight = face_weight(engine, head.face, weight);
    hb_font_t* font = shaping_font(*face, used_weight);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()),
                       static_cast<unsigned>(start), static_cast<int>(end - start));
    hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (const char* name = uscript_getShortName(head.script);
        name && head.script != USCRIPT_COMMON) {
        hb_buffer_set_script(buffer, hb_script_from_string(name, -1));
    }
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const float scale = size / static_cast<float>(face->units_per_em);
    const float unit = 1.0f / static_cast<float>(face->units_per_em);
    hb_codepoint_t space = 0;
    hb_font_get_nominal_glyph(font, ' ', &space);
    const float space_advance = hb_font_get_glyph_h_advance(font, space) * scale;
    for (unsigned i = 0; i < count; ++i) {
        if (shaped.empty() || shaped.back().start != infos[i].cluster) {
            Cluster cluster;
            cluster.start = infos[i].cluster;
            cluster.level = head.level;
            shaped.push_back(std::move(cluster));
        }
        Cluster& cluster = shaped.back();
        LaidGlyph glyph;
        glyph.x = cluster.advance;
        glyph.w = positions[i].x_advance * scale;
        glyph.font_size = size;
        glyph.x_offset = positions[i].x_offset * unit;
        glyph.y_offset = positions[i].y_offset * unit;
        glyph.font_id = head.face;
        glyph.glyph_id = infos[i].codepoint;
        glyph.weight = used_weight;
        if (size_t at = infos[i].cluster; at < text.size()) {
            const std::optional<char32_t> c = decode_utf8_at(text, at);
            if (c && is_control(*c)) {
                glyph.glyph_id = space;
                glyph.w = *c == '\t' ? space_advance : 0;
                glyph.x_offset = glyph.y_offset = 0;
            }
        }
        cluster.advance += glyph.w;
        cluster.glyphs.push_back(glyph);
    }
    hb_buffer_destroy(buffer);
    if (rtl) {
        std::reverse(shaped.begin(), shaped.end());
    }
    std::stable_sort(shaped.begin(), shaped.end(),
                     [](const Cluster& a, const Cluster& b) { return a.start < b.start; });
    for (size_t i = 0; i < shaped.size(); ++i) {
        shaped[i].end = i + 1 < shaped.size() ? shaped[i + 1].start : end;
        for (LaidGlyph& g : shaped[i].glyphs) {
            g.start = shaped[i].start;
            g.end = shaped[i].end;
        }
        size_t pos = shaped[i].start;
        while (pos < shaped[i].end) {
            const std::optional<char32_t> c = decode_utf8_at(text, pos);
            if (!c || !is_white_space(*c)) {
                shaped[i].blank = false;
                break;
            }
        }
        clusters.push_back(std::move(shaped[i]));
    }
}

std::vector<Cluster> shape_paragraph(TextEngine& engine, std::string_view text, uint32_t primary,
                                     uint16_t weight, float size, uint8_t& paragraph_level) {
    std::vector<CodePoint> points = code_points(text);
    std::u16string units;
    std::vector<size_t> unit_bytes;
    to_utf16(points, text.size(), units, unit_bytes);
    paragraph_level = assign_levels(points, units);
    assign_scripts(points);
    assign_faces(engine, points, primary);

    std::vector<Cluster> clusters;
    size_t first = 0;
    for (size_t i = 1; i <= points.size(); ++i) {
        if (i == points.size() || points[i].level != points[first].level ||
            points[i].script != points[first].script || points[i].face != points[first].face) {
            if (first < points.size()) {
                shape_item(engine, text, points, first, i, weight, size, clusters);
            }
            first = i;
        }
    }

    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* breaks =
        units.empty() ? nullptr
                      : ubrk_open(UBRK_LINE, "", reinterpret_cast<const UChar*>(units.data()),
                                  static_cast<int32_t>(units.size()), &status);
    if (breaks && U_SUCCESS(status)) {
        size_t next = 0;
        for (int32_t b = ubrk_first(breaks); b != UBRK_DONE; b = ubrk_next(breaks)) {
            const size_t byte = unit_bytes[static_cast<size_t>(b)];
            while (next < clusters.size() && clusters[next].end < byte) {
                ++next;
            }
            if (next < clusters.size() && clusters[next].end == byte) {
                clusters[next].break_after = true;
            }
        }
    }
    ubrk_close(breaks);
    return clusters;
}

struct LineSpan {
    size_t first = 0;
    size_t last = 0;  // one past
    bool wrapped = false;
};

float span_width(const std::vector<Cluster>& clusters, size_t first, size_t last,
                 bool without_trailing_blanks) {
    if (without_trailing_blanks) {
        while (last > first && clusters[last - 1].blank) {
            --last;
        }
    }
    float width = 0;
    for (size_t i = first; i < last; ++i) {
        width += clusters[i].advance;
    }
    return width;
}

std::vector<LineSpan> break_lines(const std::vector<Cluster>& clusters, std::optional<double> limit,
                                  WrapMode wrap) {
    std::vector<LineSpan> lines;
    const bool wrapping = wrap != WrapMode::None && limit.has_value();
    size_t i = 0;
    while (i < clusters.size()) {
        const size_t line_start = i;
        float width = 0;
        size_t j = i;
        bool wrapped = false;
        while (j < clusters.size()) {
            size_t k = j;
            while (k < clusters.size() && !clusters[k].break_after) {
                ++k;
            }
            k = std::min(k + 1, clusters.size());
            const float word = span_width(clusters, j, k, true);
            if (wrapping && width + word > *limit) {
                if (j > line_start) {
                    wrapped = true;
                    break;
                }
                if (wrap == WrapMode::WordOrGlyph) {
                    // The word alone is too long: as many of its clusters as fit, at least one.
                    size_t m = j;
                    while (m < k && (m == line_start || clusters[m].blank ||
                                     width + clusters[m].advance <= *limit)) {
                        width += clusters[m].advance;
                        ++m;
                    }
                    if (m < k) {
                        j = m;
                        wrapped = true;
                        break;
                    }
                }
            }
            width += span_width(clusters, j, k, false);
            j = k;
        }
        lines.push_back({line_start, j, wrapped});
        i = j;
    }
    if (lines.empty()) {
        lines.push_back({0, 0, false});
    }
    return lines;
}

// Italic asked of upright faces: their glyphs lean when drawn.
void slant_upright_glyphs(const FontDatabase& fonts, TextLayout& layout) {
    std::unordered_map<uint32_t, bool> upright;
    for (const FontFaceInfo& face : fonts.faces) {
        upright[face.id] = face.style == FontStyle::Upright;
    }
    for (LayoutRun& run : layout.runs) {
        for (LaidGlyph& glyph : run.glyphs) {
            if (auto found = upright.find(glyph.font_id); found == upright.end() || found->second) {
                glyph.cache_flags |= glyph_slanted;
            }
        }
    }
}

}  // namespace

TextLayout shape_text(TextEngine& engine, const ShapeRequest& request) {
    TextLayout layout;
    const float size = static_cast<float>(std::max(request.size, 1.0));
    layout.font_size = size;
    layout.line_height = static_cast<float>(request.line_factor * size);
    const ResolvedFamily family = resolve_family(engine, request.family, request.weight);
    uint32_t primary = family_face(engine, family);
    if (request.italic) {
        if (const FontFaceInfo* sloped = sloped_face(engine.fonts, family.family, family.weight)) {
            primary = sloped->id;
        }
    }
    float ascent = 0.8f * size;
    float descent = 0.2f * size;
    if (LoadedFace* face = primary ? load_face(engine, primary) : nullptr) {
        ascent = face->ascender * size / static_cast<float>(face->units_per_em);
        descent = face->descender * size / static_cast<float>(face->units_per_em);
    }
    std::optional<double> limit;
    if (request.width) {
        limit = std::max(*request.width, 0.0);
    }

    size_t start = 0;
    const std::string_view text = request.text;
    while (true) {
        const size_t newline = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, newline - start);
        const size_t index = layout.paragraphs.size();
        layout.paragraphs.emplace_back(paragraph);
        uint8_t level = 0;
        std::vector<Cluster> clusters =
            shape_paragraph(engine, paragraph, primary, family.weight, size, level);
        for (const LineSpan& line : break_lines(clusters, limit, request.wrap)) {
            size_t last = line.last;
            if (line.wrapped) {
                while (last > line.first && clusters[last - 1].blank) {
                    --last;
                }
            }
            LayoutRun run;
            run.paragraph = index;
            run.rtl = (level & 1) != 0;
            // Visual order: level runs reordered, right-to-left ones reversed.
            std::vector<std::pair<size_t, size_t>> pieces;
            std::vector<UBiDiLevel> piece_levels;
            for (size_t i = line.first; i < last; ++i) {
                if (pieces.empty() || clusters[i].level != clusters[pieces.back().first].level) {
                    pieces.push_back({i, i + 1});
                    piece_levels.push_back(clusters[i].level);
                } else {
                    pieces.back().second = i + 1;
                }
            }
            std::vector<int32_t> order(pieces.size());
            if (!pieces.empty()) {
                ubidi_reorderVisual(piece_levels.data(), static_cast<int32_t>(pieces.size()),
                                    order.data());
            }
            float x = 0;
            for (int32_t p : order) {
                const auto [first, end] = pieces[static_cast<size_t>(p)];
                const bool reversed = (piece_levels[static_cast<size_t>(p)] & 1) != 0;
                for (size_t n = 0; n < end - first; ++n) {
                    const Cluster& cluster = clusters[reversed ? end - 1 - n : first + n];
                    for (LaidGlyph glyph : cluster.glyphs) {
                        glyph.x += x;
                        run.glyphs.push_back(glyph);
                    }
                    x += cluster.advance;
                }
            }
            run.line_w = x;
            layout.runs.push_back(std::move(run));
        }
        if (newline >= text.size()) {
            break;
        }
        start = newline + 1;
    }

    const float widest = widest_run(layout);
    const float room = limit ? static_cast<float>(*limit) : widest;
    for (size_t i = 0; i < layout.runs.size(); ++i) {
        LayoutRun& run = layout.runs[i];
        run.line_top = static_cast<float>(i) * layout.line_height;
        run.line_y = run.line_top + (layout.line_height - (ascent + descent)) / 2 + ascent;
        float shift = 0;
        if (request.align == 1) {
            shift = (room - run.line_w) / 2;
        } else if (request.align == 2 || (request.align == 0 && run.rtl && limit)) {
            shift = room - run.line_w;
        }
        if (shift != 0) {
            for (LaidGlyph& g : run.glyphs) {
                g.x += shift;
            }
        }
    }
    if (request.italic) {
        slant_upright_glyphs(engine.fonts, layout);
    }
    return layout;
}

float widest_run(const TextLayout& layout) {
    float widest = 0;
    for (const LayoutRun& run : layout.runs) {
        widest = std::max(widest, run.line_w);
    }
    return widest;
}

GlyphPen physical_position(const LaidGlyph& glyph, const LayoutRun& run) {
    return {
        saturate_to<int32_t>(std::trunc(glyph.x + glyph.x_offset * glyph.font_size)),
        saturate_to<int32_t>(std::trunc(run.line_y + glyph.y - glyph.y_offset * glyph.font_size))};
}

GlyphKey glyph_key(const LaidGlyph& glyph) {
    return {glyph.font_id, glyph.glyph_id, round_to<uint32_t>(glyph.font_size * 64.0), glyph.weight,
            glyph.cache_flags};
}

}  // namespace tandra::render
