#pragma once
// A drawn frame turned into NV12 on the card for encoders: a full-size luma plane (R8) and a
// plane of interleaved Cb, Cr (RG8) of half the size rounded up, so an odd-sized frame's last
// column and row keep their chroma and no consumer reads past the planes.

#include <cstdint>

#include "render/card/textures/gpu_picture.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

inline constexpr std::string_view nv12_plane_label = "nv12 plane";

// ceil(side / 2), and 1 for a side of 0 or 1.
uint32_t chroma_side(uint32_t side);

// A frame a multiple of 4 wide has its planes packed four bytes a texel (RGBA8): the same bytes
// row by row, in textures a quarter of the frame's width.
struct Nv12Planes {
    GpuPicture luma;    // width x height
    GpuPicture chroma;  // chroma_side(width) x chroma_side(height)
    bool packed = false;
};

// Records both passes into `encoder`; the plane textures come from the pool.
RenderResult<Nv12Planes> convert_to_nv12_planes(FrameRoad& road, WGPUCommandEncoder encoder,
                                                const GpuPicture& picture, uint32_t width,
                                                uint32_t height);

}  // namespace tandra::render
