#include "audio/engine/monitor_feed.h"

#include <algorithm>
#include <cmath>

namespace tandra::audio {

MonitorFeed::MonitorFeed(uint32_t rate)
    : ratio(48000.0 / std::max<uint32_t>(rate, 1)), device_rate(std::max<uint32_t>(rate, 1)) {}

void feed_monitor_output(MonitorFeed& feed, RingReader& ring, std::span<float> buffer,
                         uint16_t channel_count, MonitorCounters& counters) {
    const std::size_t channels = std::max<uint16_t>(channel_count, 1);
    const uint64_t frames = buffer.size() / channels;
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    if (frames == 0) {
        return;
    }
    const uint64_t available = ring.readable() / 2;
    feed.fill += (static_cast<double>(available) - feed.fill) *
                 std::min(static_cast<double>(frames) / feed.device_rate, 1.0);

    if (!feed.started) {
        const auto need = static_cast<uint64_t>(
            std::floor(feed.ratio * static_cast<double>(frames) + feed.position));
        if (available < need + feed.target) {
            if (feed.counting) {
                counters.silent_frames.fetch_add(frames, std::memory_order_relaxed);
            }
            return;
        }
        feed.started = true;
        feed.counting = true;
        feed.fill = static_cast<double>(available);
    }

    const double adjust =
        std::clamp((feed.fill - static_cast<double>(feed.target)) * 0.1 / 48000.0, -0.005, 0.005);
    const double step = feed.ratio * (1.0 + adjust);
    const double end = feed.position + static_cast<double>(frames) * step;
    const auto need = static_cast<uint64_t>(std::floor(end));
    const uint64_t usable = std::min(need, available);
    // One frame beyond the consumed ones is read for interpolation when the ring has it.
    const uint64_t read = std::min(need + 1, available);
    const bool dry = available < need;

    auto source = [&](uint64_t j, std::size_t c) { return ring.at(2 * j + c); };
    uint64_t silent = 0;
    for (uint64_t k = 0; k < frames; ++k) {
        const double p = feed.position + static_cast<double>(k) * step;
        const double floor_p = std::floor(p);
        const auto j = static_cast<uint64_t>(floor_p);
        if (dry && j >= usable) {
            silent = frames - k;
            break;
        }
        const float t = static_cast<float>(p - floor_p);
        const float before_left = j == 0 ? feed.last_left : source(j - 1, 0);
        const float before_right = j == 0 ? feed.last_right : source(j - 1, 1);
        float after_left = before_left;
        float after_right = before_right;
        if (read > 0) {  // an empty ring has no frame after: never index frame -1
            const uint64_t after = std::min(j, read - 1);
            after_left = source(after, 0);
            after_right = source(after, 1);
        }
        const float left = before_left + (after_left - before_left) * t;
        const float right = before_right + (after_right - before_right) * t;
        float* out = buffer.data() + k * channels;
        if (channels == 1) {
            out[0] = (left + right) * 0.5f;
        } else {
            out[0] = left;
            out[1] = right;
        }
    }

    if (usable > 0) {
        feed.last_left = source(usable - 1, 0);
        feed.last_right = source(usable - 1, 1);
        ring.consume(2 * usable);
    }
    if (dry) {
        feed.position = 0.0;
        counters.underruns.fetch_add(1, std::memory_order_relaxed);
        counters.silent_frames.fetch_add(silent, std::memory_order_relaxed);
        feed.started = false;
        feed.since_adjust = 0;
        feed.target = std::min(feed.target + 480, max_monitor_target);
        return;
    }
    feed.position = end - static_cast<double>(need);
    feed.since_adjust += frames;
    if (feed.since_adjust >= uint64_t{feed.device_rate} * 120 && feed.target > min_monitor_target) {
        feed.target = std::max(feed.target - 240, min_monitor_target);
        feed.since_adjust = 0;
    }
}

}  // namespace tandra::audio
