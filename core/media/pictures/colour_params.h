#pragma once
// What the renderer's shader needs to turn a frame's YUV planes into colour: the range and
// matrix terms of its colour space, and where its chroma samples sit.

#include <array>

struct AVFrame;

namespace tandra {

// Y offset, Y scale, chroma offset, chroma scale, then the matrix terms Cr->R, Cb->G, Cr->G and
// Cb->B. The shader computes Y' = (Y - Y offset) x Y scale, Cb' and Cr' = (value - chroma
// offset) x chroma scale, R = Y' + (Cr->R) Cr', G = Y' + (Cb->G) Cb' + (Cr->G) Cr',
// B = Y' + (Cb->B) Cb'.
std::array<float, 8> yuv_color_params(const AVFrame& frame);

// Whether the chroma samples sit on the left pixel of their pair (left, top left, bottom left)
// rather than between the two (centre, top, bottom). Unspecified: left, except for the
// full-range JPEG formats.
bool chroma_cosited_left(const AVFrame& frame);

}  // namespace tandra
