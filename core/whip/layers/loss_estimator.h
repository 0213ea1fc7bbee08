#pragma once
// The share of packets a receiver lost, from its successive reports: the cumulative loss (a
// signed 24-bit field) against the highest sequence number received, smoothed over reports.

#include <cstdint>

namespace tandra::whip {

struct LossEstimator {
    bool has_previous = false;
    int64_t previous_loss = 0;
    uint64_t previous_sequence = 0;
    bool has_smoothed = false;
    float smoothed = 0;  // fraction lost, 0 to 1

    // Returns the cumulative loss read as a signed 24-bit number.
    int64_t update(uint32_t cumulative_lost, uint64_t highest_sequence);
};

}  // namespace tandra::whip
