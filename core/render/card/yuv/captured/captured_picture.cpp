#include "render/card/yuv/captured/captured_picture.h"

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/colour_params.h"

namespace tandra::render {
namespace {

YuvLayout layout_of(tandra::PlanesLayout layout) {
    switch (layout) {
        case tandra::PlanesLayout::Nv12:
            return YuvLayout::nv12;
        case tandra::PlanesLayout::Yuyv422:
            return YuvLayout::yuy2;
        case tandra::PlanesLayout::Uyvy422:
            return YuvLayout::uyvy;
        case tandra::PlanesLayout::Planar:
            return YuvLayout::planar;
        case tandra::PlanesLayout::PlanarAlpha:
            break;
    }
    return YuvLayout::planar_alpha;
}

size_t plane_count(YuvLayout layout) {
    switch (layout) {
        case YuvLayout::nv12:
            return 2;
        case YuvLayout::yuy2:
        case YuvLayout::uyvy:
            return 1;
        case YuvLayout::planar:
            return 3;
        case YuvLayout::planar_alpha:
            break;
    }
    return 4;
}

}  // namespace

std::shared_ptr<const CapturedYuv> captured_yuv_of(
    const std::shared_ptr<const tandra::PlanesPicture>& picture) {
    if (!picture) {
        return nullptr;
    }
    const AVFrame& frame = picture->frame();
    const YuvLayout layout = layout_of(picture->layout());
    // NV12 carries its chroma at half size both ways; packed 4:2:2 at half width in one plane.
    const bool nv12 = layout == YuvLayout::nv12;
    const uint8_t shift_x = nv12 || picture->chroma_half_width() ? 1 : 0;
    const uint8_t shift_y = nv12 || picture->chroma_half_height() ? 1 : 0;
    auto out = std::make_shared<CapturedYuv>();
    out->key = yuv_shape_key(layout, picture->width(), picture->height(), shift_x, shift_y);
    out->colour = {tandra::yuv_color_params(frame), tandra::chroma_cosited_left(frame)};
    const uint64_t height = frame.height > 0 ? static_cast<uint64_t>(frame.height) : 0;
    const uint64_t chroma_rows = (height + (uint64_t{1} << shift_y) - 1) >> shift_y;
    for (size_t i = 0; i < plane_count(layout) && i < AV_NUM_DATA_POINTERS; ++i) {
        const int64_t stride = frame.linesize[i];
        const uint64_t rows = (i == 1 || i == 2) ? chroma_rows : height;
        const uint64_t size = stride > 0 ? static_cast<uint64_t>(stride) * rows : 0;
        out->planes.push_back({frame.data[i], stride, frame.data[i] ? size : 0});
    }
    out->owner = picture;
    return out;
}

}  // namespace tandra::render
