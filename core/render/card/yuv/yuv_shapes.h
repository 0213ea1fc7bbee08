#pragma once
// What the card needs to know of a captured YUV picture before anything is made: the plane
// textures of its layout, whether the picture's rows really hold those planes, the staging
// buffer's layout of them, and the converter's parameters from the frame's colour tags.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "render/card/yuv/yuv_params.h"

namespace tandra::render {

// One plane texture of a layout: R8, RG8 or RGBA8, its size in texels.
struct YuvPlaneShape {
    uint32_t format = 0;  // WGPUTextureFormat
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytes_per_texel = 1;

    uint64_t row_bytes() const { return uint64_t{width} * bytes_per_texel; }
    friend bool operator==(const YuvPlaneShape&, const YuvPlaneShape&) = default;
};

// What a target and a staging are made for: a change of any field makes them again. The chroma
// shifts count only for the planar layouts.
struct YuvShapeKey {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t mode = 0;
    uint8_t chroma_shift_x = 0;
    uint8_t chroma_shift_y = 0;
    friend bool operator==(const YuvShapeKey&, const YuvShapeKey&) = default;
};
YuvShapeKey yuv_shape_key(YuvLayout layout, uint32_t width, uint32_t height, uint8_t shift_x,
                          uint8_t shift_y);

std::vector<YuvPlaneShape> yuv_plane_shapes(const YuvShapeKey& key);

// A plane's rows as the picture holds them.
struct YuvPlaneBytes {
    const uint8_t* data = nullptr;
    int64_t stride = 0;
    uint64_t size = 0;  // bytes readable from `data`
};

// Every plane is there, each stride holds a row, and each plane holds
// stride x (rows - 1) + row bytes. A negative stride holds nothing readable.
bool yuv_planes_fit(std::span<const YuvPlaneShape> shapes, std::span<const YuvPlaneBytes> planes);

// Where each plane lies in a staging buffer: rows padded to the card's 256-byte copy alignment.
struct YuvStagingPlane {
    uint64_t offset = 0;
    uint32_t padded_row = 0;
    uint32_t row_bytes = 0;
    uint32_t rows = 0;
    friend bool operator==(const YuvStagingPlane&, const YuvStagingPlane&) = default;
};
struct YuvStagingLayout {
    std::vector<YuvStagingPlane> planes;
    uint64_t total = 0;
};
YuvStagingLayout yuv_staging_layout(std::span<const YuvPlaneShape> shapes);

// The frame's colour tags, as FFmpeg numbers them.
struct YuvColourTags {
    int pixel_format = -1;    // AVPixelFormat
    int colour_range = 0;     // AVColorRange
    int colour_space = 2;     // AVColorSpace
    int chroma_location = 0;  // AVChromaLocation
};

YuvParams yuv_params_for(const YuvShapeKey& key, const YuvColourTags& tags);

}  // namespace tandra::render
