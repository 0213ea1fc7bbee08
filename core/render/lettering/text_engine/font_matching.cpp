#include "render/lettering/text_engine/font_matching.h"
#include "base/ascii.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tandra::render {
namespace {

bool carries(const FontFaceInfo& face, std::string_view family) {
    return std::any_of(face.families.begin(), face.families.end(), [&](const FontFamilyName& f) {
        return equal_ignoring_ascii_case(f.name, family);
    });
}

uint16_t closest_weight(const std::vector<uint16_t>& weights, uint16_t w) {
    if (std::find(weights.begin(), weights.end(), w) != weights.end()) {
        return w;
    }
    auto heaviest_below = [&]() -> std::optional<uint16_t> {
        std::optional<uint16_t> best;
        for (uint16_t x : weights) {
            if (x < w && (!best || x > *best)) {
                best = x;
            }
        }
        return best;
    };
    auto lightest_above = [&]() -> std::optional<uint16_t> {
        std::optional<uint16_t> best;
        for (uint16_t x : weights) {
            if (x > w && (!best || x < *best)) {
                best = x;
            }
        }
        return best;
    };
    if (w >= 400 && w <= 500) {
        const uint16_t partner = w == 400 ? 500 : 400;
        if (std::find(weights.begin(), weights.end(), partner) != weights.end()) {
            return partner;
        }
        return heaviest_below().or_else(lightest_above).value_or(w);
    }
    if (w < 400) {
        return heaviest_below().or_else(lightest_above).value_or(w);
    }
    return lightest_above().or_else(heaviest_below).value_or(w);
}

int16_t read_i16(std::span<const uint8_t> table, size_t offset) {
    return static_cast<int16_t>((table[offset] << 8) | table[offset + 1]);
}

}  // namespace

ResolvedFamily resolve_family_in(const FontDatabase& db, std::string_view family, uint16_t weight) {
    const std::string_view name =
        equal_ignoring_ascii_case(family, "inter") ? default_font_family : family;
    std::optional<std::string> spelling;
    const FontFaceInfo* first = nullptr;
    std::vector<uint16_t> weights;
    for (const FontFaceInfo& face : db.faces) {
        if (!face.in_use) {
            continue;
        }
        const auto match = std::find_if(
            face.families.begin(), face.families.end(),
            [&](const FontFamilyName& f) { return equal_ignoring_ascii_case(f.name, name); });
        if (match == face.families.end()) {
            continue;
        }
        if (!spelling) {
            spelling = match->name;
            first = &face;
        }
        if (face.style != FontStyle::Upright && !weights.empty()) {
            continue;
        }
        weights.push_back(face.weight);
    }
    if (!spelling) {
        return {std::string(default_font_family), weight};
    }
    if (weights.size() == 1) {
        if (weights[0] == 400) {
            return {*spelling, first->variable ? weight : uint16_t{400}};
        }
        return {*spelling, weights[0] == weight ? weight : weights[0]};
    }
    return {*spelling, closest_weight(weights, weight)};
}

bool has_bold_face_in(const FontDatabase& db, std::string_view family) {
    const ResolvedFamily resolved = resolve_family_in(db, family, 700);
    if (resolved.family == default_font_family) {
        return true;
    }
    return std::any_of(db.faces.begin(), db.faces.end(), [&](const FontFaceInfo& face) {
        return face.in_use && face.weight >= 600 && carries(face, resolved.family);
    });
}

GdiMetrics gdi_factors(std::span<const uint8_t> os2, std::span<const uint8_t> hhea,
                       uint16_t units_per_em) {
    if (hhea.size() < 10) {
        return {};
    }
    const int32_t ascender = read_i16(hhea, 4);
    const int32_t descender = std::abs(int32_t{read_i16(hhea, 6)});
    const int32_t line_gap = read_i16(hhea, 8);
    int32_t cell = 0;
    if (os2.size() >= 76) {
        cell = read_i16(os2, 74);
        if (os2.size() >= 78) {
            cell += std::abs(int32_t{read_i16(os2, 76)});
        }
    }
    if (cell <= 0) {
        cell = ascender + descender;
    }
    if (units_per_em == 0 || cell <= 0) {
        return {};
    }
    const float upem = units_per_em;
    return {upem / static_cast<float>(cell),
            static_cast<float>(std::max(cell, ascender + descender + line_gap)) / upem};
}

const FontFaceInfo* gdi_face(const FontDatabase& db, std::string_view family, uint16_t weight) {
    std::vector<const FontFaceInfo*> candidates;
    for (const FontFaceInfo& face : db.faces) {
        if (face.in_use && carries(face, family)) {
            candidates.push_back(&face);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const FontFaceInfo* a, const FontFaceInfo* b) {
                         const bool ua = a->style == FontStyle::Upright;
                         const bool ub = b->style == FontStyle::Upright;
                         if (ua != ub) {
                             return ua;
                         }
                         return std::abs(a->weight - weight) < std::abs(b->weight - weight);
                     });
    return candidates.empty() ? nullptr : candidates.front();
}

const FontFaceInfo* sloped_face(const FontDatabase& db, std::string_view family, uint16_t weight) {
    const FontFaceInfo* best = nullptr;
    auto better = [&](const FontFaceInfo& a, const FontFaceInfo& b) {
        const bool ia = a.style == FontStyle::Italic;
        const bool ib = b.style == FontStyle::Italic;
        if (ia != ib) {
            return ia;
        }
        return std::abs(a.weight - weight) < std::abs(b.weight - weight);
    };
    for (const FontFaceInfo& face : db.faces) {
        if (face.in_use && face.style != FontStyle::Upright && carries(face, family) &&
            (!best || better(face, *best))) {
            best = &face;
        }
    }
    return best;
}

}  // namespace tandra::render
