#include "render/generated/chat_overlay/pixels/easing.h"

#include <algorithm>
#include <cmath>

#include "render/generated/chat_overlay/pixels/numbers.h"

namespace tandra::chat_overlay {

namespace {
float bezier(float p1, float p2, float t) {
    float u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}
}  // namespace

float cubic_bezier(float x1, float y1, float x2, float y2, float x) {
    x = std::clamp(std::isnan(x) ? 0.0f : x, 0.0f, 1.0f);
    float lo = 0;
    float hi = 1;
    for (int i = 0; i < 24; ++i) {
        float mid = (lo + hi) / 2;
        if (bezier(x1, x2, mid) < x) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return bezier(y1, y2, (lo + hi) / 2);
}

float ease_in_out(float x) {
    return cubic_bezier(0.42f, 0.0f, 0.58f, 1.0f, x);
}

float ease_ping_pong(float x) {
    return x < 0.5f ? ease_in_out(2 * x) : 1 - ease_in_out(2 * x - 1);
}

float ease_shake(float x) {
    if (x < 0.25f) {
        return -2 * ease_in_out(4 * x);
    }
    if (x < 0.75f) {
        return 4 * ease_in_out(2 * (x - 0.25f)) - 2;
    }
    return 2 - 2 * ease_in_out(4 * (x - 0.75f));
}

float phase_of(int64_t elapsed, uint32_t period) {
    if (period == 0) {
        return 0;
    }
    return static_cast<float>(floor_mod(elapsed, period)) / static_cast<float>(period);
}

}  // namespace tandra::chat_overlay
