#include "clock/renderer/source_crop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

#include "output/screenshots/png_file.h"

namespace tandra {
namespace {

double fraction(double value) {
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

uint64_t pixels_of(double value, uint32_t side) {
    return static_cast<uint64_t>(std::clamp(std::round(value * side), 0.0, 4294967295.0));
}

}  // namespace

SourceCut source_cut(uint32_t width, uint32_t height, double x, double y, double cut_width,
                     double cut_height) {
    const uint64_t w = std::max<uint32_t>(width, 1);
    const uint64_t h = std::max<uint32_t>(height, 1);
    const uint64_t x0 = std::min(pixels_of(fraction(x), width), w - 1);
    const uint64_t y0 = std::min(pixels_of(fraction(y), height), h - 1);
    const uint64_t cw = pixels_of(fraction(cut_width), width);
    const uint64_t ch = pixels_of(fraction(cut_height), height);
    return {static_cast<uint32_t>(x0), static_cast<uint32_t>(y0),
            static_cast<uint32_t>(cw == 0 ? 1 : std::min(cw, w - x0)),
            static_cast<uint32_t>(ch == 0 ? 1 : std::min(ch, h - y0))};
}

std::vector<uint8_t> cut_rgba(const clock::SourceLastPicture& picture, const SourceCut& cut) {
    std::vector<uint8_t> out(uint64_t{cut.width} * cut.height * 4);
    const uint64_t stride = uint64_t{picture.width} * 4;
    for (uint64_t row = 0; row < cut.height; ++row) {
        const uint8_t* from = picture.pixels->data() + (cut.y + row) * stride + uint64_t{cut.x} * 4;
        uint8_t* to = out.data() + row * cut.width * 4;
        std::memcpy(to, from, uint64_t{cut.width} * 4);
        if (picture.bgra) {
            for (uint64_t px = 0; px < cut.width; ++px) {
                std::swap(to[px * 4], to[px * 4 + 2]);
            }
        }
    }
    return out;
}

Result<void> save_source_cut(const clock::SourceLastPicture& picture, const SourceCut& cut,
                             const std::filesystem::path& path) {
    if (path.extension() != ".png") {
        return fail("only PNG files are written");
    }
    const uint64_t needed = uint64_t{picture.width} * picture.height * 4;
    if (!picture.pixels || picture.width == 0 || picture.height == 0 ||
        picture.pixels->size() < needed) {
        return fail("the recorded picture has no pixels to cut");
    }
    std::error_code ignored;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    const std::vector<uint8_t> rgba = cut_rgba(picture, cut);
    return shots::write_png_replacing(path, rgba, {cut.width, cut.height});
}

}  // namespace tandra
