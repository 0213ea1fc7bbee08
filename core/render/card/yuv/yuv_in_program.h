#pragma once
// The program that turns the planes of a YUV picture into RGBA: one full-screen triangle, luma
// loaded per pixel, chroma sampled at the pixel's place in the (smaller) chroma planes.
// Group 0: t_y, t_c1, t_c2, the "yuv chroma" sampler, the `YuvParams` record and t_a.

#include <string_view>

namespace tandra::render {

std::string_view yuv_in_wgsl();

}  // namespace tandra::render
