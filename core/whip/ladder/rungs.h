#pragma once
// The rungs of a WHIP ladder: the top quality (the canvas's own size and rate), then up to two
// smaller standard heights (1440, 1080, 720 lines; each at most 85 % of the picture's short side)
// at a lower rate, with a bitrate for each. Ordered from the top rung down; a rung's index is the
// layer index of the layer tracker.
//
//   build_rungs(1920, 1080, 60) -> {1920x1080@60 6000 kbps, 1280x720@30 2500 kbps}

#include <cstdint>
#include <vector>

namespace tandra::whip {

struct Rung {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 0;
    uint32_t kbps = 0;
    friend bool operator==(const Rung&, const Rung&) = default;
};

// Odd sizes are rounded down to even; a size of 0 after that means 1280 × 720, an fps of 0 30.
std::vector<Rung> build_rungs(uint32_t width, uint32_t height, uint32_t fps);

// A lower rung's rate: at 46 fps or more divided by the smallest k from ⌈fps / 30⌉ up that
// divides it (60 -> 30, 50 -> 25, 144 -> 24), kept when no such k leaves more than 14 (59 -> 59).
uint32_t lower_rung_fps(uint32_t fps);

// The bitrate of a rung of `height` lines at `fps`.
uint32_t rung_kbps(uint32_t height, uint32_t fps);

// width × height × fps in double precision, and the same in units of 1080p60.
double rung_cost(const Rung& rung);
double rung_units(const Rung& rung);

}  // namespace tandra::whip
