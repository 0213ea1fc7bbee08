#include "mixer/meter_ballistics.h"

#include <algorithm>
#include <cmath>

namespace tandra {
namespace {

constexpr float kBarFallPerSecond = 24.0f;
constexpr float kHoldFallPerSecond = 20.0f;
constexpr qint64 kHoldMs = 1500;
constexpr qint64 kClipLitMs = 1999;
constexpr float kClipDb = -0.5f;

int quantised(float level) {
    return static_cast<int>(std::lround((std::max(level, -60.0f) + 60.0f) * 10.0f));
}

}  // namespace

void MeterBallistics::feed(const std::array<float, 2>& rms, const std::array<float, 2>& peak,
                           qint64 nowMs) {
    const float dt = fed_ ? static_cast<float>(nowMs - lastUpdate_) / 1000.0f : 0.0f;
    fed_ = true;
    lastUpdate_ = nowMs;
    for (int c = 0; c < 2; ++c) {
        const float p = std::isnan(peak[c]) ? kFloorDb : std::max(kFloorDb, peak[c]);
        bar_[c] = std::max(bar_[c] - kBarFallPerSecond * dt, p);
        rms_[c] = rms[c];
        if (p >= held_[c]) {
            held_[c] = p;
            heldAt_[c] = nowMs;
        } else if (nowMs - heldAt_[c] > kHoldMs) {
            held_[c] = std::max(held_[c] - kHoldFallPerSecond * dt, p);
        }
        if (p >= kClipDb) {
            clipAt_ = nowMs;
        }
    }
}

void MeterBallistics::clearClip() {
    clipAt_ = -1;
    held_ = {kFloorDb, kFloorDb};
}

bool MeterBallistics::clipLit(qint64 nowMs) const {
    return clipAt_ >= 0 && nowMs - clipAt_ <= kClipLitMs;
}

std::array<int, 7> MeterBallistics::visibleState(qint64 nowMs) const {
    return {quantised(bar_[0]), quantised(bar_[1]),  quantised(rms_[0]),     quantised(rms_[1]),
            quantised(held_[0]), quantised(held_[1]), clipLit(nowMs) ? 1 : 0};
}

}  // namespace tandra
