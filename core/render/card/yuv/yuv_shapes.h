#pragma once
// What the card needs to know of a captured YUV picture before anything is made: the plane
// textures of its layout, whether the picture's rows really hold those planes, the staging
// buffer's layout of them, and the converter's parameters from the frame's colour tags.

#include <array>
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

inline constexpr std::array<float, 8> yuv_bt601_limited{
    16.0f / 255, 255.0f / 219, 128.0f / 255, 255.0f / 224, 1.402f, -0.344136f, -0.714136f, 1.772f};

// The frame's colour as the converter takes it, made from the frame's colour tags by
// media/pictures/colour_params.h: Y offset, Y scale, chroma offset, chroma scale, then the matrix
// terms Cr->R, Cb->G, Cr->G and Cb->B; and whether the chroma sits on the left pixel of its pair
// rather than between the two.
struct YuvColour {
    // Limited-range BT.601 until a frame's colour is known.
    std::array<float, 8> params = yuv_bt601_limited;
    bool cosited_left = true;
};

// The layout and size of the key, the colour's range and matrix, and a shift of half a pixel
// for chroma sited left in a layout that halves its width (NV12, planar with half-width chroma).
YuvParams yuv_params_for(const YuvShapeKey& key, const YuvColour& colour);

}  // namespace tandra::render
