#include "render/card/yuv/yuv_shapes.h"

#include <algorithm>

#include "gpu/binding_abi.h"

namespace tandra::render {
namespace {

bool planar(uint8_t mode) {
    return mode == static_cast<uint8_t>(YuvLayout::planar) ||
           mode == static_cast<uint8_t>(YuvLayout::planar_alpha);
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

YuvParams yuv_params_for(const YuvShapeKey& key, const YuvColour& colour) {
    YuvParams params;
    params.mode = key.mode;
    params.width = key.width;
    params.height = key.height;
    std::copy_n(colour.params.begin(), 4, params.range.begin());
    std::copy_n(colour.params.begin() + 4, 4, params.matrix.begin());
    const bool halved_width = key.mode == static_cast<uint8_t>(YuvLayout::nv12) ||
                              (planar(key.mode) && key.chroma_shift_x == 1);
    params.shift = halved_width && colour.cosited_left ? 0.5f : 0.0f;
    return params;
}

}  // namespace tandra::render
