#pragma once
// A cut-out of a source's last picture saved to a file: the rectangle the user drew, in fractions
// of the picture, turned into whole pixels that always hold at least one.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/error.h"
#include "clock/sources/source_info_tables.h"

namespace tandra {

struct SourceCut {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const SourceCut&, const SourceCut&) = default;
};

// The pixels the fractions name in a picture of width x height (each side at least 1): each
// fraction clamped to 0..1 (not a number counts as 0), edges rounded to the nearest pixel and kept
// inside, a zero-sized cut made one pixel.
SourceCut source_cut(uint32_t width, uint32_t height, double x, double y, double cut_width,
                     double cut_height);

// The cut's pixels in red-green-blue-alpha order.
std::vector<uint8_t> cut_rgba(const clock::SourceLastPicture& picture, const SourceCut& cut);

// Writes the cut as a PNG file, making its folder first; only ".png" paths are written.
Result<void> save_source_cut(const clock::SourceLastPicture& picture, const SourceCut& cut,
                             const std::filesystem::path& path);

}  // namespace tandra
