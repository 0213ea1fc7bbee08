#pragma once
// The once-a-second skipped-frames check: the share of pictures the encoder had to skip since the
// last call, and whether it has stayed over the threshold long enough to shed a layer.

#include <cstdint>

namespace tandra::whip {

struct SkipReading {
    bool known = false;  // no share on the first call, or when neither count moved
    float percent = 0;
    bool trigger = false;  // over the threshold for the third call in a row
};

struct SkipMonitor {
    bool has_previous = false;
    uint64_t previous_encoded = 0;
    uint64_t previous_skipped = 0;
    uint32_t consecutive = 0;
    uint32_t cooldown = 0;  // calls still passed over after a shed
    bool strict = false;    // 2 % instead of 5 %

    // Running counts of encoded and skipped frames.
    SkipReading observe(uint64_t encoded, uint64_t skipped);
};

}  // namespace tandra::whip
