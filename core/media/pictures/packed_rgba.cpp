#include "media/pictures/packed_rgba.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/picture_makers.h"
#include "media/pictures/picture_size.h"
#include "media/pictures/scaler.h"

namespace tandra {

RgbaBytes packed_rgba(const DecodedPicture& picture) {
    const uint32_t width = picture.width();
    const uint32_t height = picture.height();
    const size_t row = size_t{width} * 4;
    if (!checked_rgba_bytes(width, height)) {
        return std::make_shared<const std::vector<uint8_t>>();
    }
    std::vector<uint8_t> bytes(row * height, 0);
    const FramePtr planar = planar_copy_for_scaling(picture);
    const AVFrame& source = planar ? *planar : picture.frame();
    auto scaler = Scaler::make(source, width, height);
    FramePtr rgba;
    if (scaler && scaler->scale_to_rgba(source, rgba)) {
        for (uint32_t y = 0; y < height; ++y) {
            std::copy_n(rgba->data[0] + int64_t{y} * rgba->linesize[0], row,
                        bytes.begin() + static_cast<ptrdiff_t>(row * y));
        }
    }
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

}  // namespace tandra
