#include "media/pictures/layout_of.h"

#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/picture_size.h"
#include "media/pictures/plane_rows.h"

namespace tandra {
namespace {

// The rows each plane of the layout needs, in bytes of `sample` bytes each.
std::vector<PlaneShape> plane_shapes(const LayoutOf& of, int64_t width, int64_t height,
                                     int64_t sample) {
    switch (of.layout) {
        case PlanesLayout::Nv12:
            return {{width * sample, height}, {width * sample, height / 2}};
        case PlanesLayout::Yuyv422:
        case PlanesLayout::Uyvy422:
            return {{width * 2 * sample, height}};
        case PlanesLayout::Planar:
        case PlanesLayout::PlanarAlpha:
            break;
    }
    const int64_t chroma_width = of.half_width ? width / 2 : width;
    const int64_t chroma_height = of.half_height ? height / 2 : height;
    std::vector<PlaneShape> shapes{{width * sample, height},
                                   {chroma_width * sample, chroma_height},
                                   {chroma_width * sample, chroma_height}};
    if (of.layout == PlanesLayout::PlanarAlpha) {
        shapes.push_back({width * sample, height});
    }
    return shapes;
}

}  // namespace

std::optional<LayoutOf> eight_bit_layout(int format) {
    switch (format) {
        case AV_PIX_FMT_NV12:
            return LayoutOf{PlanesLayout::Nv12, true, true};
        case AV_PIX_FMT_YUYV422:
            return LayoutOf{PlanesLayout::Yuyv422, true, true};
        case AV_PIX_FMT_UYVY422:
            return LayoutOf{PlanesLayout::Uyvy422, true, true};
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUVJ420P:
            return LayoutOf{PlanesLayout::Planar, true, true};
        case AV_PIX_FMT_YUV422P:
        case AV_PIX_FMT_YUVJ422P:
            return LayoutOf{PlanesLayout::Planar, true, false};
        case AV_PIX_FMT_YUV444P:
        case AV_PIX_FMT_YUVJ444P:
            return LayoutOf{PlanesLayout::Planar, false, false};
        case AV_PIX_FMT_YUVA420P:
            return LayoutOf{PlanesLayout::PlanarAlpha, true, true};
        case AV_PIX_FMT_YUVA422P:
            return LayoutOf{PlanesLayout::PlanarAlpha, true, false};
        case AV_PIX_FMT_YUVA444P:
            return LayoutOf{PlanesLayout::PlanarAlpha, false, false};
        default:
            return std::nullopt;
    }
}

bool frame_fits(const AVFrame& frame, const LayoutOf& of, int64_t sample) {
    // The packed 4:2:2 layouts halve only the width.
    const bool half_height =
        of.half_height && (of.layout == PlanesLayout::Nv12 || of.layout == PlanesLayout::Planar ||
                           of.layout == PlanesLayout::PlanarAlpha);
    if (!picture_sides_fit(frame.width, frame.height) || (of.half_width && frame.width % 2 != 0) ||
        (half_height && frame.height % 2 != 0)) {
        return false;
    }
    const auto shapes = plane_shapes(of, frame.width, frame.height, sample);
    std::vector<int64_t> row_bytes;
    for (const PlaneShape& shape : shapes) {
        row_bytes.push_back(shape.row_bytes);
    }
    return check_plane_rows(frame, row_bytes.data(), static_cast<int>(row_bytes.size())) &&
           planes_inside_buffers(frame, shapes);
}

PlanesPictureRef picture_of(FramePtr frame, const LayoutOf& of) {
    return std::make_shared<const PlanesPicture>(std::move(frame), of.layout, of.half_width,
                                                 of.half_height);
}

}  // namespace tandra
