#pragma once
// Whether a filter is moving at a frame's time: then the frame time takes part in its picture's
// key and the picture is drawn again every frame; a still filter's picture is reused.

#include <cstdint>
#include <span>
#include <vector>

namespace tandra::render {

// A timed change of one of the filter's settings.
struct FilterFade {
    int64_t started_ms = 0;
    int64_t duration_ms = 0;
};

struct FilterMotion {
    std::vector<FilterFade> fades;
    bool moves_by_itself = false;  // an effect that animates without a timed change
    double activity = 0;           // the frame's filter activity value for the filter
};

// A fade ends after `frame_time_ms` (a sum past the 64-bit range ends after every time), the
// filter moves by itself, or its activity is above 0.
bool filter_moves(const FilterMotion& filter, int64_t frame_time_ms);

// `frame_time_ms` when any filter moves, else 0.
int64_t key_time(std::span<const FilterMotion> filters, int64_t frame_time_ms);

}  // namespace tandra::render
