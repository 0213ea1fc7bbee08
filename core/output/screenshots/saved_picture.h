#pragma once
// A rendered shot saved as a PNG file that fits a box: checked, scaled down when it is larger
// than the box, and written so the target is replaced whole.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/error.h"
#include "output/screenshots/picture_size.h"

namespace tandra::shots {

// What the renderer gave back: 8-bit RGBA, rows top to bottom, no gaps; possibly no pixels.
struct ShotPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::optional<std::vector<uint8_t>> rgba;
};

// The written size, or the text for the caller: "the picture came back the wrong size",
// "there's nothing to show", or the encoder's or the file system's own text.
Result<PictureSize> save_fitted_png(const ShotPicture& picture, PictureSize box,
                                    const std::filesystem::path& target);

// Rows of BGRA turned into RGBA in place.
void bgra_to_rgba(std::vector<uint8_t>& pixels);

}  // namespace tandra::shots
