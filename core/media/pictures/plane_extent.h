#pragma once
// Whether a frame's planes lie wholly inside the buffers the frame holds references to, for a
// given number of bytes in a row and of rows per plane.

#include <cstdint>
#include <span>

struct AVFrame;

namespace tandra {

struct PlaneShape {
    int64_t row_bytes = 0;
    int64_t rows = 0;
};

// False for a frame that holds no buffers, a missing plane, a line size shorter than its row, or
// a plane whose rows reach outside every buffer of the frame.
bool planes_inside_buffers(const AVFrame& frame, std::span<const PlaneShape> planes);

}  // namespace tandra
