#pragma once
// NV12 pictures in memory and how far two of them are apart: the measures the card input's check
// compares the card's pictures with the pictures sent by. Plane 0 holds `height` rows of `width`
// luma bytes, plane 1 `height / 2` rows of `width` bytes of interleaved U and V; each plane is
// read with its own stride. Differences are in 8-bit sample levels.

#include <cstdint>
#include <optional>
#include <span>

#include "base/error.h"
#include "output/ffmpeg_owners/ffmpeg_owners.h"

struct AVFrame;

namespace tandra::output {

// A frame that points into a packed NV12 buffer without copying it: plane 1 at byte
// width * height, both strides the width. The buffer must outlive the frame.
FramePtr wrap_nv12_buffer(std::span<const uint8_t> buffer, uint32_t width, uint32_t height);

// The mean absolute byte difference over both planes; none unless both are NV12 of one size.
std::optional<double> mean_abs_difference(const AVFrame& a, const AVFrame& b);

// The mean difference of the two pictures' block averages, blocks `block` bytes wide (luma
// `block` rows high, chroma `block / 2` rows, U and V apart); partial blocks at the right and
// bottom edges are not counted. None unless both are NV12 of one size.
std::optional<double> block_mean_difference(const AVFrame& a, const AVFrame& b, uint32_t block);

// About 32 by 32 luma samples span fewer than 8 levels (a picture without rows or columns is
// flat).
bool picture_is_flat(const AVFrame& picture);

// The picture scaled with FFmpeg's bilinear scaler, NV12 to NV12.
Result<FramePtr> scale_on_cpu(const AVFrame& picture, uint32_t width, uint32_t height);

}  // namespace tandra::output
