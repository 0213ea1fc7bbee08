#include "clock/delivery/yuyv_picture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "clock/delivery/frame_delivery.h"

namespace tandra::clock {

namespace {

struct Yuv {
    double y, u, v;
};

Yuv bt709_limited(const uint8_t* bgra) {
    const double b = bgra[0] / 255.0;
    const double g = bgra[1] / 255.0;
    const double r = bgra[2] / 255.0;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    return {16 + 219 * y, 128 + 224 * (b - y) / 1.8556, 128 + 224 * (r - y) / 1.5748};
}

uint8_t byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

Result<std::vector<uint8_t>> yuyv_from_bgra(const DrawnFrame& frame) {
    if (frame.width % 2 != 0) {
        return fail("a camera picture needs an even width, not " + std::to_string(frame.width));
    }
    const std::vector<uint8_t> packed = TRY(packed_bgra(frame));
    std::vector<uint8_t> out(uint64_t{frame.width} * frame.height * 2);
    for (uint64_t p = 0; p + 1 < uint64_t{frame.width} * frame.height; p += 2) {
        const Yuv a = bt709_limited(&packed[p * 4]);
        const Yuv b = bt709_limited(&packed[(p + 1) * 4]);
        uint8_t* px = &out[p * 2];
        px[0] = byte(a.y);
        px[1] = byte((a.u + b.u) / 2);
        px[2] = byte(b.y);
        px[3] = byte((a.v + b.v) / 2);
    }
    return out;
}

}  // namespace tandra::clock
