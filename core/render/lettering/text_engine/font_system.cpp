#include "render/lettering/text_engine/font_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include <hb-ot.h>

#include "render/lettering/text_engine/text_numbers.h"

namespace tandra::render {
namespace {

constexpr hb_tag_t weight_axis = HB_TAG('w', 'g', 'h', 't');

const FontFaceInfo* face_info(const TextEngine& engine, uint32_t face_id) {
    for (const FontFaceInfo& face : engine.fonts.faces) {
        if (face.id == face_id && face.in_use) {
            return &face;
        }
    }
    return nullptr;
}

int32_t table_i16(hb_blob_t* blob, unsigned offset) {
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    if (offset + 2 > length) {
        return 0;
    }
    return static_cast<int16_t>((static_cast<uint8_t>(data[offset]) << 8) |
                                static_cast<uint8_t>(data[offset + 1]));
}

void set_ft_weight(LoadedFace& face, uint16_t weight) {
    if (!face.variable || face.ft_weight == weight) {
        return;
    }
    FT_MM_Var* mm = nullptr;
    if (FT_Get_MM_Var(face.ft, &mm) != 0) {
        return;
    }
    std::vector<FT_Fixed> coords(mm->num_axis);
    for (FT_UInt i = 0; i < mm->num_axis; ++i) {
        coords[i] = mm->axis[i].def;
        if (mm->axis[i].tag == weight_axis) {
            const FT_Fixed w = static_cast<FT_Fixed>(weight) << 16;
            coords[i] = std::clamp(w, mm->axis[i].minimum, mm->axis[i].maximum);
        }
    }
    FT_Set_Var_Design_Coordinates(face.ft, mm->num_axis, coords.data());
    FT_Done_MM_Var(face.ft->glyph->library, mm);
    face.ft_weight = weight;
}

// Area-averaged scaling of a colour strike to the asked size.
GlyphImage scale_colour(const GlyphImage& in, double factor) {
    GlyphImage out;
    out.kind = in.kind;
    out.width = std::max(1, static_cast<int32_t>(std::lround(in.width * factor)));
    out.height = std::max(1, static_cast<int32_t>(std::lround(in.height * factor)));
    out.left = static_cast<int32_t>(std::lround(in.left * factor));
    out.top = static_cast<int32_t>(std::lround(in.top * factor));
    out.data.assign(size_t(out.width) * out.height * 4, 0);
    for (int32_t y = 0; y < out.height; ++y) {
        const int32_t y0 = static_cast<int32_t>(y / factor);
        const int32_t y1 =
            std::clamp(static_cast<int32_t>(std::ceil((y + 1) / factor)), y0 + 1, in.height);
        for (int32_t x = 0; x < out.width; ++x) {
            const int32_t x0 = static_cast<int32_t>(x / factor);
            const int32_t x1 =
                std::clamp(static_cast<int32_t>(std::ceil((x + 1) / factor)), x0 + 1, in.width);
            // Premultiplied sums, so that transparent pixels lend no colour.
            double sum[4] = {0, 0, 0, 0};
            int count = 0;
            for (int32_t sy = y0; sy < y1 && sy < in.height; ++sy) {
                for (int32_t sx = x0; sx < x1 && sx < in.width; ++sx) {
                    const uint8_t* p = in.data.data() + (size_t(sy) * in.width + sx) * 4;
                    const double a = p[3] / 255.0;
                    sum[0] += p[0] * a;
                    sum[1] += p[1] * a;
                    sum[2] += p[2] * a;
                    sum[3] += p[3];
                    ++count;
                }
            }
            if (count == 0) {
                continue;
            }
            uint8_t* o = out.data.data() + (size_t(y) * out.width + x) * 4;
            const double alpha = sum[3] / count;
            o[3] = static_cast<uint8_t>(std::lround(alpha));
            for (int c = 0; c < 3; ++c) {
                o[c] = alpha > 0 ? static_cast<uint8_t>(std::clamp(
                                       std::lround(sum[c] / count / (alpha / 255.0)), 0L, 255L))
                                 : 0;
            }
        }
    }
    return out;
}

std::optional<GlyphImage> draw_glyph(TextEngine& engine, const GlyphKey& key) {
    LoadedFace* face = load_face(engine, key.font_id);
    if (!face || !face->ft) {
        return std::nullopt;
    }
    const double asked_px = key.size_64 / 64.0;
    double strike_px = asked_px;
    if (face->bitmap_only) {
        // The strike closest above the asked size, else the largest.
        int best = 0;
        for (int i = 0; i < face->ft->num_fixed_sizes; ++i) {
            const double ppem = face->ft->available_sizes[i].y_ppem / 64.0;
            const double best_ppem = face->ft->available_sizes[best].y_ppem / 64.0;
            if ((best_ppem < asked_px && ppem > best_ppem) ||
                (ppem >= asked_px && ppem < best_ppem)) {
                best = i;
            }
        }
        if (face->ft->num_fixed_sizes == 0 || FT_Select_Size(face->ft, best) != 0) {
            return std::nullopt;
        }
        strike_px = face->ft->available_sizes[best].y_ppem / 64.0;
    } else {
        set_ft_weight(*face, key.weight);
        if (FT_Set_Char_Size(face->ft, 0, std::max<FT_F26Dot6>(key.size_64, 1), 72, 72) != 0) {
            return std::nullopt;
        }
    }
    if (FT_Load_Glyph(face->ft, key.glyph_id, FT_LOAD_COLOR | FT_LOAD_NO_HINTING) != 0) {
        return std::nullopt;
    }
    FT_GlyphSlot slot = face->ft->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && (key.flags & glyph_slanted) != 0) {
        // About 12 degrees, the lean of most italic designs.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // A glyph larger than the largest text picture could never be shown whole; it is not
        // drawn rather than allowed to take any amount of memory.
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        if ((box.xMax - box.xMin) / 64 > largest_text_side ||
            (box.yMax - box.yMin) / 64 > largest_text_side) {
            return std::nullopt;
        }
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return std::nullopt;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0) {
        return std::nullopt;
    }
    GlyphImage image;
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.width = static_cast<int32_t>(bitmap.width);
    image.height = static_cast<int32_t>(bitmap.rows);
    const size_t w = bitmap.width;
    const size_t h = bitmap.rows;
    auto row_at = [&](size_t y) {
        return bitmap.pitch >= 0 ? bitmap.buffer + y * bitmap.pitch
                                 : bitmap.buffer + (h - 1 - y) * size_t(-bitmap.pitch);
    };
    switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_GRAY:
            image.kind = GlyphPixelKind::Mask;
            image.data.resize(w * h);
            for (size_t y = 0; y < h; ++y) {
                std::copy_n(row_at(y), w, image.data.data() + y * w);
            }
            break;
        case FT_PIXEL_MODE_MONO:
            image.kind = GlyphPixelKind::Mask;
            image.data.resize(w * h);
            for (size_t y = 0; y < h; ++y) {
                for (size_t x = 0; x < w; ++x) {
                    image.data[y * w + x] = (row_at(y)[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
                }
            }
            break;
        case FT_PIXEL_MODE_BGRA:
            image.kind = GlyphPixelKind::Colour;
            image.data.resize(w * h * 4);
            for (size_t y = 0; y < h; ++y) {
                const uint8_t* in = row_at(y);
                for (size_t x = 0; x < w; ++x) {
                    const uint8_t b = in[x * 4], g = in[x * 4 + 1], r = in[x * 4 + 2],
                                  a = in[x * 4 + 3];
                    uint8_t* out = image.data.data() + (y * w + x) * 4;
                    // FreeType's colour pixels are premultiplied; the picture keeps straight ones.
                    auto straight = [&](uint8_t c) {
                        return a == 0 ? uint8_t{0}
                                      : static_cast<uint8_t>(std::min(255, (c * 255 + a / 2) / a));
                    };
                    out[0] = straight(r);
                    out[1] = straight(g);
                    out[2] = straight(b);
                    out[3] = a;
                }
            }
            break;
        default:
            image.kind = GlyphPixelKind::Subpixel;
            break;
    }
    if (image.kind == GlyphPixelKind::Colour && std::abs(strike_px - asked_px) > 1e-9) {
        const double factor = asked_px / strike_px;
        if (image.width * factor > largest_text_side || image.height * factor > largest_text_side) {
            return std::nullopt;
        }
        return scale_colour(image, factor);
    }
    return image;
}

}  // namespace

LoadedFace::~LoadedFace() {
    for (auto& [weight, font] : shaping) {
        hb_font_destroy(font);
    }
    if (ft) {
        FT_Done_Face(ft);
    }
    hb_set_destroy(coverage);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

FontSystem::~FontSystem() {
    faces.clear();
    if (library) {
        FT_Done_FreeType(library);
    }
}

void FontSystemDeleter::operator()(FontSystem* system) const {
    delete system;
}

LoadedFace* load_face(TextEngine& engine, uint32_t face_id) {
    FontSystem& system = *engine.system;
    if (auto found = system.faces.find(face_id); found != system.faces.end()) {
        return found->second.get();
    }
    std::unique_ptr<LoadedFace>& slot = system.faces[face_id];
    const FontFaceInfo* info = face_info(engine, face_id);
    if (!info) {
        return nullptr;
    }
    auto face = std::make_unique<LoadedFace>();
    if (info->bytes) {
        face->blob = hb_blob_create(reinterpret_cast<const char*>(info->bytes->data()),
                                    static_cast<unsigned>(info->bytes->size()),
                                    HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    } else {
        face->blob = hb_blob_create_from_file_or_fail(info->path.c_str());
    }
    if (!face->blob || hb_blob_get_length(face->blob) == 0) {
        return nullptr;
    }
    face->face = hb_face_create(face->blob, info->index);
    face->units_per_em = std::max(1u, hb_face_get_upem(face->face));
    hb_blob_t* hhea = hb_face_reference_table(face->face, HB_TAG('h', 'h', 'e', 'a'));
    if (hb_blob_get_length(hhea) >= 10) {
        face->ascender = table_i16(hhea, 4);
        face->descender = std::abs(table_i16(hhea, 6));
    }
    hb_blob_destroy(hhea);
    face->variable = hb_ot_var_get_axis_count(face->face) > 0;
    face->coverage = hb_set_create();
    hb_face_collect_unicodes(face->face, face->coverage);
    unsigned length = 0;
    const char* data = hb_blob_get_data(face->blob, &length);
    if (!system.library) {
        FT_Init_FreeType(&system.library);
    }
    if (system.library &&
        FT_New_Memory_Face(system.library, reinterpret_cast<const FT_Byte*>(data),
                           static_cast<FT_Long>(length), info->index, &face->ft) == 0) {
        face->bitmap_only = !FT_IS_SCALABLE(face->ft) && FT_HAS_FIXED_SIZES(face->ft);
    } else {
        face->ft = nullptr;
    }
    slot = std::move(face);
    return slot.get();
}

hb_font_t* shaping_font(LoadedFace& face, uint16_t weight) {
    const uint16_t key = face.variable ? weight : 0;
    if (auto found = face.shaping.find(key); found != face.shaping.end()) {
        return found->second;
    }
    hb_font_t* font = hb_font_create(face.face);
    hb_font_set_scale(font, static_cast<int>(face.units_per_em),
                      static_cast<int>(face.units_per_em));
    if (face.variable) {
        const hb_variation_t variation{weight_axis, static_cast<float>(weight)};
        hb_font_set_variations(font, &variation, 1);
    }
    face.shaping[key] = font;
    return font;
}

uint32_t family_face(TextEngine& engine, const ResolvedFamily& family) {
    FontSystem& system = *engine.system;
    const auto key = std::make_pair(family.family, family.weight);
    if (auto found = system.family_faces.find(key); found != system.family_faces.end()) {
        return found->second;
    }
    const FontFaceInfo* face = gdi_face(engine.fonts, family.family, family.weight);
    const uint32_t id = face ? face->id : 0;
    system.family_faces[key] = id;
    return id;
}

bool face_has_char(TextEngine& engine, uint32_t face_id, char32_t c) {
    LoadedFace* face = face_id ? load_face(engine, face_id) : nullptr;
    return face && hb_set_has(face->coverage, c);
}

uint32_t fallback_face(TextEngine& engine, char32_t c, bool prefer_colour) {
    FontSystem& system = *engine.system;
    const auto key = std::make_pair(c, prefer_colour);
    if (auto found = system.fallbacks.find(key); found != system.fallbacks.end()) {
        return found->second;
    }
    uint32_t chosen = 0;
    for (int pass = 0; pass < 3 && chosen == 0; ++pass) {
        for (const FontFaceInfo& face : engine.fonts.faces) {
            if (!face.in_use) {
                continue;
            }
            // Colour faces first for emoji; then upright faces; then any.
            if ((pass == 0 && !(prefer_colour && face.colour)) ||
                (pass == 1 && face.style != FontStyle::Upright)) {
                continue;
            }
            if (face_has_char(engine, face.id, c)) {
                chosen = face.id;
                break;
            }
        }
    }
    system.fallbacks[key] = chosen;
    return chosen;
}

const std::optional<GlyphImage>& cached_glyph(TextEngine& engine, const GlyphKey& key) {
    auto found = engine.glyphs.images.find(key);
    if (found == engine.glyphs.images.end()) {
        found = engine.glyphs.images.emplace(key, draw_glyph(engine, key)).first;
    }
    return found->second;
}

std::vector<uint8_t> face_table(TextEngine& engine, uint32_t face_id, uint32_t tag) {
    LoadedFace* face = load_face(engine, face_id);
    if (!face) {
        return {};
    }
    hb_blob_t* table = hb_face_reference_table(face->face, tag);
    unsigned length = 0;
    const char* data = hb_blob_get_data(table, &length);
    std::vector<uint8_t> bytes(data, data + length);
    hb_blob_destroy(table);
    return bytes;
}

}  // namespace tandra::render
