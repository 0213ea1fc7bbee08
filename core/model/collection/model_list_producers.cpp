#include "model/collection/model_list_producers.h"

#include <bit>
#include <cstdint>

#include "base/unicode.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {

std::string decoded_utf16(std::span<const char16_t> piece) {
    std::string text;
    for (size_t i = 0; i < piece.size(); ++i) {
        const char16_t unit = piece[i];
        char32_t c = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < piece.size() && piece[i + 1] >= 0xDC00 &&
            piece[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                (static_cast<char32_t>(piece[i + 1]) - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            c = 0xFFFD;
        }
        append_utf8(text, c);
    }
    return text;
}

// IEEE 754 totalOrder as a signed key: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
int64_t total_order_key(double d) {
    const auto bits = std::bit_cast<int64_t>(d);
    return bits ^ static_cast<int64_t>(static_cast<uint64_t>(bits >> 63) >> 1);
}

}  // namespace

std::vector<std::string> multi_string_entries(std::span<const char16_t> units) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (size_t i = 0; i <= units.size(); ++i) {
        if (i < units.size() && units[i] != 0) {
            continue;
        }
        if (i > start) {
            entries.emplace_back(trim_white_space(decoded_utf16(units.subspan(start, i - start))));
        }
        start = i + 1;
    }
    return entries;
}

std::vector<std::filesystem::path> json_files_in(std::span<const std::filesystem::path> listing) {
    std::vector<std::filesystem::path> kept;
    for (const std::filesystem::path& path : listing) {
        const std::string name = path.filename().string();
        const size_t dot = name.rfind('.');
        // A leading dot starts a hidden name, not an extension; ".." has none either.
        if (name == ".." || dot == std::string::npos || dot == 0) {
            continue;
        }
        if (std::string_view(name).substr(dot + 1) == "json") {
            kept.push_back(path);
        }
    }
    return kept;
}

uint32_t nearest_tile_to_centre(double aspect, std::span<const TileCorners> tiles) {
    uint32_t best = tiles.front().tile;
    double best_distance = 0;
    bool first = true;
    for (const TileCorners& tile : tiles) {
        double x = 0;
        double y = 0;
        for (const auto& [cx, cy] : tile.corners) {
            x += cx;
            y += cy;
        }
        const double dx = x * 0.25 - aspect / 2;
        const double dy = y * 0.25 - 0.5;
        const double distance = dx * dx + dy * dy;
        // In the total order a NaN distance (a NaN corner) never beats a real one.
        if (first || total_order_key(distance) < total_order_key(best_distance)) {
            best = tile.tile;
            best_distance = distance;
            first = false;
        }
    }
    return best;
}

std::vector<WebPageEntry> obs_browser_source_entries(const ModelState& state) {
    std::vector<WebPageEntry> entries;
    for (const auto& [id, source] : state.sources) {
        if (obs_browser_without_audio(*source)) {
            entries.push_back(web_page_entry(*source));
        }
    }
    return entries;
}

std::vector<std::pair<Uuid, std::vector<std::string>>> existing_item_entries(
    const ModelState& state, std::map<Uuid, std::vector<std::string>> entries) {
    std::vector<std::pair<Uuid, std::vector<std::string>>> kept;
    for (auto& [id, list] : entries) {
        if (!list.empty() && scene_item_lookup(state, id)) {
            kept.emplace_back(id, std::move(list));
        }
    }
    return kept;
}

}  // namespace tandra
