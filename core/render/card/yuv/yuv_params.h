#pragma once
// The record the YUV upload program reads: which plane layout the picture has, its size, where
// its chroma sits, its value range and its colour matrix.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tandra::render {

// The plane layouts a captured picture arrives in; the number is the program's `mode`.
enum class YuvLayout : uint32_t {
    nv12 = 0,          // luma R8, interleaved chroma RG8 at half width and height
    yuy2 = 1,          // one RGBA8 texel per pixel pair: Y0 U Y1 V
    uyvy = 2,          // the same, U Y0 V Y1
    planar = 3,        // three R8 planes, chroma subsampled by the picture's own shifts
    planar_alpha = 4,  // as planar, with a fourth R8 alpha plane of full size
};

// WGSL's uniform layout, 48 bytes.
struct YuvParams {
    uint32_t mode = 0;
    uint32_t width = 1;
    uint32_t height = 1;
    float shift = 0;  // how far right of a pixel's centre its chroma is read, in pixels
    std::array<float, 4> range{};   // y offset, y scale, chroma offset, chroma scale
    std::array<float, 4> matrix{};  // r_v, g_u, g_v, b_u
};
static_assert(sizeof(YuvParams) == 48);
static_assert(offsetof(YuvParams, range) == 16);
static_assert(offsetof(YuvParams, matrix) == 32);

// 16 to 235 for luma, 16 to 240 for chroma.
inline constexpr std::array<float, 4> yuv_limited_range{16.0f / 255, 255.0f / 219, 128.0f / 255,
                                                        255.0f / 224};
inline constexpr std::array<float, 4> yuv_full_range{0.0f, 1.0f, 128.0f / 255, 1.0f};

// The matrix of the luma weights kb and kr (BT.709: 0.0722, 0.2126; BT.601: 0.114, 0.299).
inline std::array<float, 4> yuv_matrix(double kb, double kr) {
    double kg = 1 - kr - kb;
    return {static_cast<float>(2 * (1 - kr)), static_cast<float>(-2 * kb * (1 - kb) / kg),
            static_cast<float>(-2 * kr * (1 - kr) / kg), static_cast<float>(2 * (1 - kb))};
}

}  // namespace tandra::render
