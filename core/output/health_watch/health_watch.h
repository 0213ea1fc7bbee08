#pragma once
// Sheds an encode's highest lower quality when the encoder cannot keep up (more than 5 % of the
// pictures skipped three seconds in a row) or the machine is overloaded (processor above 85 % for
// fifty seconds), and restores one after a long healthy stretch. The step runs on the encode
// thread after every encoded picture; only a due check does any work.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "output/cpu_busy.h"
#include "whip/layers/layer_tracker.h"

namespace tandra::output {

using HealthClock = std::chrono::steady_clock;
using CpuTimesReader = std::function<std::optional<CpuTimes>()>;

struct HealthWatch {
    std::optional<std::pair<uint64_t, uint64_t>> last_10s_sample;  // frames, skipped
    std::optional<std::pair<uint64_t, uint64_t>> last_1s_sample;
    uint32_t bad_seconds = 0;
    uint32_t cooldown_seconds = 0;
    bool low_threshold = false;  // 2 % a second instead of 5 %
    std::optional<CpuTimes> cpu_sample;
    whip::LayerTracker ladder;  // flag 0 the full quality, then one per rung
    HealthClock::time_point next_10s_check;
    HealthClock::time_point next_1s_check;
    CpuTimesReader read_cpu;
};

// The rung of the encode as the watch changes it.
struct WatchedRung {
    uint32_t width = 0;
    uint32_t height = 0;
    bool* active = nullptr;
    bool* keyframe_wanted = nullptr;
};

// What a step leaves in the encode's statistics, written by the caller under its status lock.
struct HealthReport {
    bool second_checked = false;          // `skipped_percent` is then replaced by `skipped_percent`
    std::optional<float> skipped_percent;
    uint64_t sheds = 0;
    uint64_t restores = 0;
    std::vector<std::string> lines;  // "rung 2 (640x360) shed: ...; 2 of 3 layers active"
    std::vector<uint8_t> rungs_encoding;
};

// Takes the first processor sample at once; every flag on; checks due in 1 s and 10 s.
HealthWatch new_health_watch(size_t rung_count, HealthClock::time_point now,
                             CpuTimesReader read_cpu = read_system_cpu_times);

// `frames` and `skipped`: the encode's counters; `loss_percent`: the worst packet loss its WebRTC
// publications report, read at each ten-second review. None when no check was due.
std::optional<HealthReport> health_step(HealthWatch& watch, HealthClock::time_point now,
                                        uint64_t frames, uint64_t skipped,
                                        std::span<const WatchedRung> rungs,
                                        float loss_percent = 0);

}  // namespace tandra::output
