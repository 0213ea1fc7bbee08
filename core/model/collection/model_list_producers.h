#pragma once
// Small lists gathered while the model reads devices, folders and files. Each keeps its input's
// order.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/sources/alert_page.h"
#include "model/state/model_state.h"

namespace tandra {

// The entries of a Windows multi-string (UTF-16 units, each entry ended by a 0 unit), decoded
// with unpaired surrogates as U+FFFD and trimmed. Empty pieces are skipped; a blank entry stays
// as an empty text.
std::vector<std::string> multi_string_entries(std::span<const char16_t> units);

// The paths whose file name has the extension "json" exactly (a.b.json, not a.JSON or .json).
std::vector<std::filesystem::path> json_files_in(std::span<const std::filesystem::path> listing);

// The imported browser sources that came without audio settings, in id order; the caller sorts.
std::vector<WebPageEntry> obs_browser_source_entries(const ModelState& state);

struct TileCorners {
    uint32_t tile = 0;
    std::array<std::pair<double, double>, 4> corners;  // in canvas heights
};

// The tile whose centre lies nearest the canvas centre (aspect / 2, 0.5); the earliest on a tie.
// `tiles` must not be empty.
uint32_t nearest_tile_to_centre(double aspect, std::span<const TileCorners> tiles);

// The entries whose list is not empty and whose layer some scene still holds, in id order.
std::vector<std::pair<Uuid, std::vector<std::string>>> existing_item_entries(
    const ModelState& state, std::map<Uuid, std::vector<std::string>> entries);

}  // namespace tandra
