#pragma once
// The family names a font picker offers, and the reader of comma-separated list settings.

#include <string>
#include <string_view>
#include <vector>

#include "render/lettering/text_engine/font_database.h"

namespace tandra::render {

// One name per face in use, in database order: its first family name, trimmed; hidden faces
// (names starting with "."), the built-in "Inter" family and names differing only in case from an
// earlier one left out.
std::vector<std::string> font_family_names(const FontDatabase& db);

// The picker's order: by lower-case form byte by byte, with "Inter" in front.
std::vector<std::string> font_family_names_owner_order(std::vector<std::string> names);

struct TextEngine;
// Every family the engine can draw text in, in the picker's order: the database's families and
// the display fonts whose files its folder holds, each once in any case. The display fonts are
// named from their table: none of them is loaded for the list.
std::vector<std::string> drawable_font_families(const TextEngine& engine);

// The trimmed, non-empty pieces of a setting between "," separators.
std::vector<std::string> comma_list_setting(std::string_view text);

}  // namespace tandra::render
