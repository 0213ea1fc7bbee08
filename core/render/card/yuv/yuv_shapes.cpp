#include "render/card/yuv/yuv_shapes.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "gpu/binding_abi.h"

namespace tandra::render {
namespace {

bool planar(uint8_t mode) {
    return mode == static_cast<uint8_t>(YuvLayout::planar) ||
           mode == static_cast<uint8_t>(YuvLayout::planar_alpha);
}

bool full_range_format(int pixel_format) {
    return pixel_format == AV_PIX_FMT_YUVJ420P || pixel_format == AV_PIX_FMT_YUVJ422P ||
           pixel_format == AV_PIX_FMT_YUVJ444P;
}

}  // namespace

YuvShapeKey yuv_shape_key(YuvLayout layout, uint32_t width, uint32_t height, uint8_t shift_x,
                          uint8_t shift_y) {
    const uint8_t mode = static_cast<uint8_t>(layout);
    if (!planar(mode)) {
        shift_x = 0;
        shift_y = 0;
    }
    return {width, height, mode, shift_x, shift_y};
}

std::vector<YuvPlaneShape> yuv_plane_shapes(const YuvShapeKey& key) {
    const uint32_t w = key.width, h = key.height;
    switch (static_cast<YuvLayout>(key.mode)) {
        case YuvLayout::nv12:
            return {{WGPUTextureFormat_R8Unorm, w, h, 1},
                    {WGPUTextureFormat_RG8Unorm, w >> 1, h >> 1, 2}};
        case YuvLayout::yuy2:
        case YuvLayout::uyvy:
            return {{WGPUTextureFormat_RGBA8Unorm, w >> 1, h, 4}};
        case YuvLayout::planar:
        case YuvLayout::planar_alpha: {
            // Shifts past a side's bits leave nothing of it.
            const uint32_t cw = key.chroma_shift_x < 32 ? w >> key.chroma_shift_x : 0;
            const uint32_t ch = key.chroma_shift_y < 32 ? h >> key.chroma_shift_y : 0;
            std::vector<YuvPlaneShape> shapes{{WGPUTextureFormat_R8Unorm, w, h, 1},
                                              {WGPUTextureFormat_R8Unorm, cw, ch, 1},
                                              {WGPUTextureFormat_R8Unorm, cw, ch, 1}};
            if (key.mode == static_cast<uint8_t>(YuvLayout::planar_alpha)) {
                shapes.push_back({WGPUTextureFormat_R8Unorm, w, h, 1});
            }
            return shapes;
        }
    }
    return {};
}

bool yuv_planes_fit(std::span<const YuvPlaneShape> shapes, std::span<const YuvPlaneBytes> planes) {
    if (planes.size() < shapes.size()) {
        return false;
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        const YuvPlaneShape& shape = shapes[i];
        const YuvPlaneBytes& plane = planes[i];
        if (shape.height == 0 || shape.width == 0) {
            continue;  // nothing of it is read
        }
        if (!plane.data || plane.stride < 0 ||
            static_cast<uint64_t>(plane.stride) < shape.row_bytes()) {
            return false;
        }
        // stride x (rows - 1) + row bytes, without wrapping: strides are at most 2^31.
        const uint64_t needed =
            static_cast<uint64_t>(plane.stride) * (shape.height - 1) + shape.row_bytes();
        if (plane.size < needed) {
            return false;
        }
    }
    return true;
}

YuvStagingLayout yuv_staging_layout(std::span<const YuvPlaneShape> shapes) {
    YuvStagingLayout layout;
    for (const YuvPlaneShape& shape : shapes) {
        const uint32_t row = static_cast<uint32_t>(shape.row_bytes());
        const uint32_t padded = (row + 255u) & ~255u;
        layout.planes.push_back({layout.total, padded, row, shape.height});
        layout.total += uint64_t{padded} * shape.height;
    }
    return layout;
}

YuvParams yuv_params_for(const YuvShapeKey& key, const YuvColourTags& tags) {
    YuvParams params;
    params.mode = key.mode;
    params.width = key.width;
    params.height = key.height;

    double kb = 0.114, kr = 0.299;  // BT.601
    switch (tags.colour_space) {
        case AVCOL_SPC_BT709:
            kb = 0.0722, kr = 0.2126;
            break;
        case AVCOL_SPC_UNSPECIFIED:
        case AVCOL_SPC_NB:
            if (key.height >= 720) {
                kb = 0.0722, kr = 0.2126;
            }
            break;
        case AVCOL_SPC_FCC:
            kb = 0.11, kr = 0.30;
            break;
        case AVCOL_SPC_SMPTE240M:
            kb = 0.087, kr = 0.212;
            break;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            kb = 0.0593, kr = 0.2627;
            break;
        default:
            break;
    }
    params.matrix = yuv_matrix(kb, kr);

    const bool j_format = full_range_format(tags.pixel_format);
    params.range =
        tags.colour_range == AVCOL_RANGE_JPEG || j_format ? yuv_full_range : yuv_limited_range;

    const bool halved_width = key.mode == static_cast<uint8_t>(YuvLayout::nv12) ||
                              (planar(key.mode) && key.chroma_shift_x == 1);
    params.shift = 0;
    if (halved_width) {
        switch (tags.chroma_location) {
            case AVCHROMA_LOC_LEFT:
            case AVCHROMA_LOC_TOPLEFT:
            case AVCHROMA_LOC_BOTTOMLEFT:
                params.shift = 0.5f;
                break;
            case AVCHROMA_LOC_CENTER:
            case AVCHROMA_LOC_TOP:
            case AVCHROMA_LOC_BOTTOM:
                params.shift = 0;
                break;
            default:
                params.shift = j_format ? 0.0f : 0.5f;
                break;
        }
    }
    return params;
}

}  // namespace tandra::render
