#pragma once
// The program that turns a composed picture (linear light, premultiplied) into the byte layouts
// that leave the card: the NV12 luma and chroma planes (BT.709, limited range) for encoders,
// packed YUYV (BT.601, limited range) for the virtual camera, and BGRX for previews. Entry points
// "fs_y" (R8 target, full size), "fs_uv" (RG8, half size), "fs_yuyv" (RGBA8, half width) and
// "fs_bgrx" (RGBA8, full size); "fs_y4" and "fs_uv2" write the NV12 planes' bytes four a texel
// into RGBA8 targets a quarter of the frame's width. Group 0 holds the source texture and a
// sampler the program
// does not use: it reads exact texels, clamped to the picture.
//
// Encoded: the source is a plain RGBA8 copy of the sRGB picture, whose bytes are already the
// sRGB-encoded values the conversions work on, so the program reads them as they are.

#include <string_view>

namespace tandra::render {

std::string_view picture_conversion_wgsl(bool encoded = false);

}  // namespace tandra::render
