#pragma once
// Plays a monitor bus on an output device of any rate: sits in the device's callback between
// the bus's ring and the device buffer, keeps a self-tuning amount buffered, converts from
// 48000 Hz by linear interpolation and nudges the ratio by at most half a percent against drift.

#include <cstdint>
#include <span>

#include "audio/engine/audio_shared.h"
#include "audio/engine/sample_ring.h"

namespace tandra::audio {

inline constexpr uint64_t min_monitor_target = 1440;  // 30 ms
inline constexpr uint64_t max_monitor_target = 5760;  // 120 ms

struct MonitorFeed {
    explicit MonitorFeed(uint32_t device_rate);

    double ratio;  // source frames per device frame
    double position = 0.0;
    float last_left = 0.0f;
    float last_right = 0.0f;
    uint64_t target = min_monitor_target;  // source frames
    double fill = 0.0;
    uint64_t since_adjust = 0;
    uint32_t device_rate;
    bool started = false;
    bool counting = false;
};

// Fills the whole device buffer (interleaved, `channels` per frame) from the bus ring. Runs in
// the device callback: no lock, no allocation, no system call.
void feed_monitor_output(MonitorFeed& feed, RingReader& ring, std::span<float> buffer,
                         uint16_t channels, MonitorCounters& counters);

}  // namespace tandra::audio
