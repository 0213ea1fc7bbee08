#include "render/lettering/text_engine/font_family_names.h"

#include <algorithm>
#include <set>

#include "base/ascii.h"
#include "base/unicode.h"
#include "render/lettering/text_engine/text_engine.h"

namespace tandra::render {

std::vector<std::string> font_family_names(const FontDatabase& db) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const FontFaceInfo& face : db.faces) {
        if (!face.in_use || face.families.empty()) {
            continue;
        }
        const std::string_view name = trim_white_space(face.families.front().name);
        if (name.starts_with(".") || equal_ignoring_ascii_case(name, "Inter") ||
            equal_ignoring_ascii_case(name, "Inter Variable")) {
            continue;
        }
        if (seen.insert(to_lower(name)).second) {
            names.emplace_back(name);
        }
    }
    return names;
}

std::vector<std::string> font_family_names_owner_order(std::vector<std::string> names) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) {
        keyed.emplace_back(to_lower(name), std::move(name));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out{"Inter"};
    for (auto& [key, name] : keyed) {
        out.push_back(std::move(name));
    }
    return out;
}

std::vector<std::string> drawable_font_families(const TextEngine& engine) {
    std::vector<std::string> names = font_family_names(engine.fonts);
    std::set<std::string> seen;
    for (const std::string& name : names) {
        seen.insert(to_lower(name));
    }
    for (const std::string_view family : display_fonts_present(engine.display_font_dir)) {
        if (seen.insert(to_lower(family)).second) {
            names.emplace_back(family);
        }
    }
    return font_family_names_owner_order(std::move(names));
}

std::vector<std::string> comma_list_setting(std::string_view text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view piece = trim_white_space(text.substr(start, comma - start));
        if (!piece.empty()) {
            pieces.emplace_back(piece);
        }
        start = comma + 1;
    }
    return pieces;
}

}  // namespace tandra::render
