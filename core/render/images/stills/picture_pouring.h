#pragma once
// Decoded pictures reach the card a few rows at a time: at most 12 MiB of pixels a frame, the
// pictures a frame shows now or soon first, and a row larger than that still written whole.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tandra::render {

inline constexpr uint64_t pour_bytes_per_frame = 0xC00000;  // 12 MiB

struct PouringPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rows_written = 0;
    bool wanted_now = false;  // on air now or soon
};

struct RowsToWrite {
    size_t picture = 0;  // index into the queue
    uint32_t first_row = 0;
    uint32_t rows = 0;
    friend bool operator==(const RowsToWrite&, const RowsToWrite&) = default;
};

// This frame's writes, in the order they are made; the caller adds the rows to each picture and
// completes those with every row written.
std::vector<RowsToWrite> plan_pouring(const std::vector<PouringPicture>& queue,
                                      uint64_t budget = pour_bytes_per_frame);

}  // namespace tandra::render
