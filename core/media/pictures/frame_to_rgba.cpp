#include "media/pictures/frame_to_rgba.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/nv12_to_yuv420p.h"
#include "media/pictures/picture_size.h"
#include "media/pictures/scaler.h"

namespace tandra {
namespace {

// The picture through the scaler at width x height (NV12 split into three planes first).
RgbaBytes converted_rgba(const PlanesPicture& picture, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) {
        return std::make_shared<const std::vector<uint8_t>>();
    }
    if (!checked_rgba_bytes(width, height)) {
        return std::make_shared<const std::vector<uint8_t>>();
    }
    const size_t row = size_t{width} * 4;
    std::vector<uint8_t> bytes(row * height, 0);
    const FramePtr planar = nv12_to_yuv420p(picture);
    const AVFrame& source = planar ? *planar : picture.frame();
    auto scaler = make_rgba_scaler(source, width, height);
    FramePtr rgba;
    if (scaler && run_rgba_scaler(*scaler, source, rgba)) {
        for (uint32_t y = 0; y < height; ++y) {
            std::copy_n(rgba->data[0] + int64_t{y} * rgba->linesize[0], row,
                        bytes.begin() + static_cast<ptrdiff_t>(row * y));
        }
    }
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

RgbaBytes own_size_rgba(const PlanesPicture& picture) {
    return converted_rgba(picture, picture.width(), picture.height());
}

}  // namespace

RgbaBytes planes_rgba(const PlanesPicture& picture) {
    return picture.rgba(own_size_rgba);
}

RgbaBytes frame_to_rgba(const PlanesPicture& picture, uint32_t width, uint32_t height) {
    if (width == picture.width() && height == picture.height()) {
        return planes_rgba(picture);
    }
    return converted_rgba(picture, width, height);
}

}  // namespace tandra
