#include "audio/application/volume_compensation.h"

#include <algorithm>
#include <cmath>

namespace tandra::audio {

float target_app_level(const std::vector<AppStreamLevel>& streams) {
    float all = -1.0f;
    float active = -1.0f;
    for (const AppStreamLevel& stream : streams) {
        if (!stream.muted || *stream.muted || !stream.volume) {
            continue;
        }
        all = std::max(all, *stream.volume);
        if (stream.active && *stream.active) {
            active = std::max(active, *stream.volume);
        }
    }
    return active >= 0.0f ? active : all;
}

float compensation_gain(bool ignore_app_volume, float level) {
    if (!ignore_app_volume || !(level >= 0.0f) || level >= 1.0f) {
        return 1.0f;
    }
    if (level * max_compensation_gain <= 1.0f) {
        return max_compensation_gain;
    }
    return 1.0f / level;
}

void GainSmoother::request(float gain) {
    const float clamped = std::isnan(gain) ? 1.0f : std::clamp(gain, 1.0f, max_compensation_gain);
    if (clamped != requested) {
        raise_count = 0;
    }
    requested = clamped;
}

void GainSmoother::ramp_to(float gain) {
    target = gain;
    steps_left = compensation_ramp_frames;
    step = (gain - current) / static_cast<float>(compensation_ramp_frames);
}

float GainSmoother::next() {
    if (target > requested) {
        ramp_to(requested);  // a lower gain is never delayed
        raise_count = 0;
    } else if (requested > target) {
        if (++raise_count >= compensation_raise_frames) {
            ramp_to(requested);
            raise_count = 0;
        }
    } else {
        raise_count = 0;
    }
    const float gain = current;
    if (steps_left > 0) {
        --steps_left;
        current = steps_left == 0 ? target : current + step;
    }
    return gain;
}

}  // namespace tandra::audio
