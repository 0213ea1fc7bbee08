#pragma once
// Whether a frame's planes hold the rows a picture of it reads: the rows' bytes, and every row
// inside the buffers the frame holds references to.

#include <cstdint>
#include <span>

struct AVFrame;

namespace tandra {

// For each of the first `planes` planes (at most 8): a data pointer, and a line stride above 0
// and at least that plane's minimum bytes per row.
bool check_plane_rows(const AVFrame& frame, const int64_t* min_row_bytes, int planes);

struct PlaneShape {
    int64_t row_bytes = 0;
    int64_t rows = 0;
};

// False for a frame that holds no buffers, a missing plane, a line size shorter than its row, or
// a plane whose rows reach outside every buffer of the frame.
bool planes_inside_buffers(const AVFrame& frame, std::span<const PlaneShape> planes);

}  // namespace tandra
