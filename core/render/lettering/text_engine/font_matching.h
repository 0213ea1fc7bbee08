#pragma once
// Which family and weight a text really gets from the font database, and the factors that turn
// a Windows GDI cell height into a pixel size.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "render/lettering/text_engine/font_database.h"

namespace tandra::render {

inline constexpr std::string_view default_font_family = "Inter Variable";

struct ResolvedFamily {
    std::string family;
    uint16_t weight = 400;
    friend bool operator==(const ResolvedFamily&, const ResolvedFamily&) = default;
};

// "inter" in any case is the default family; a family no face carries falls back to it at the
// asked weight; otherwise the family as the first matching face spells it, and the closest weight
// its faces have (a single variable face gives any weight).
ResolvedFamily resolve_family_in(const FontDatabase& db, std::string_view family, uint16_t weight);

// Whether the family draws a real bold: the default family always, others when a face of 600 or
// more carries the resolved name.
bool has_bold_face_in(const FontDatabase& db, std::string_view family);

struct GdiMetrics {
    float size_factor = 1.0f;
    float line_factor = 1.21f;
    friend bool operator==(const GdiMetrics&, const GdiMetrics&) = default;
};

// From the raw OS/2 and horizontal header tables and the units per em; the defaults when the
// numbers give no cell.
GdiMetrics gdi_factors(std::span<const uint8_t> os2, std::span<const uint8_t> hhea,
                       uint16_t units_per_em);

// The face whose metrics stand for the family: upright first, then the nearest weight; null when
// no face carries the name.
const FontFaceInfo* gdi_face(const FontDatabase& db, std::string_view family, uint16_t weight);

// The family's sloped face for italic text: italic faces before oblique ones, then the nearest
// weight; null when the family has only upright faces (the text is then slanted when drawn).
const FontFaceInfo* sloped_face(const FontDatabase& db, std::string_view family, uint16_t weight);

}  // namespace tandra::render
