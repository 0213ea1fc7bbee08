#pragma once
// The engine's loaded faces: font data kept open, HarfBuzz fonts for shaping per weight, the
// FreeType face that draws glyph pictures, and the family and fallback choices already made.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "render/lettering/text_engine/text_engine.h"

namespace tandra::render {

struct LoadedFace {
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_set_t* coverage = nullptr;  // the characters it has glyphs for
    FT_Face ft = nullptr;
    uint16_t ft_weight = 0;  // the weight the FreeType face's axes are set to, 0 untouched
    std::map<uint16_t, hb_font_t*> shaping;  // by weight
    uint32_t units_per_em = 1000;
    int32_t ascender = 800;   // horizontal header, font units
    int32_t descender = 200;  // positive
    bool variable = false;
    bool bitmap_only = false;
    ~LoadedFace();
};

struct FontSystem {
    FT_Library library = nullptr;
    std::map<uint32_t, std::unique_ptr<LoadedFace>> faces;  // by face id; null when unreadable
    std::map<std::pair<std::string, uint16_t>, ResolvedFamily> matches;
    std::map<std::pair<std::string, uint16_t>, uint32_t> family_faces;
    std::map<std::pair<char32_t, bool>, uint32_t> fallbacks;  // 0: no face has it
    ~FontSystem();
};

// The face's data opened for shaping and drawing; null when it cannot be read.
LoadedFace* load_face(TextEngine& engine, uint32_t face_id);

// The HarfBuzz font of a face at a weight, scaled to font units.
hb_font_t* shaping_font(LoadedFace& face, uint16_t weight);

// The face that draws a resolved family and weight: upright first, nearest weight; 0 for none.
uint32_t family_face(TextEngine& engine, const ResolvedFamily& family);

bool face_has_char(TextEngine& engine, uint32_t face_id, char32_t c);

// Another face with a glyph for `c` (colour faces first when `prefer_colour`); 0 for none.
uint32_t fallback_face(TextEngine& engine, char32_t c, bool prefer_colour);

// The glyph's picture from the cache, drawn and stored on first use.
const std::optional<GlyphImage>& cached_glyph(TextEngine& engine, const GlyphKey& key);

// The raw bytes of a table of a face; empty when it has none.
std::vector<uint8_t> face_table(TextEngine& engine, uint32_t face_id, uint32_t tag);

}  // namespace tandra::render
