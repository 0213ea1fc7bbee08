#pragma once
// The camera's two pixel routines: packed 4:2:2 (Y0 U Y1 V a pixel pair) copied row by row into
// a strided YUYV picture, or split into NV12's luma plane and its half-height plane of
// interleaved chroma. The samples are taken as they are: no change of range or matrix. Bytes
// past a row's end (stride padding) are never written; planes too small for the picture get
// nothing at all.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tandra::vcam {

// Luma: H rows of W bytes; chroma: H/2 rows (rounded down) of W bytes, each pair's chroma the
// mean of the U (and V) samples of the two source rows it covers, halves rounded up. With an
// odd H the last row gives luma only; with an odd W a chroma row's last byte is left as it was.
void yuy2_to_nv12(std::span<const uint8_t> source, uint32_t width, uint32_t height,
                  std::span<uint8_t> luma, size_t luma_stride, std::span<uint8_t> chroma,
                  size_t chroma_stride);

void copy_yuy2_rows(std::span<const uint8_t> source, uint32_t width, uint32_t height,
                    std::span<uint8_t> destination, size_t stride);

}  // namespace tandra::vcam
