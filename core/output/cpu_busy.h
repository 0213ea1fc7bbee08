#pragma once
// The processor's busy share, from two readings of the system's processor times about 120 ms
// apart. The readings and the wait are injected so the rule is tested without a real machine.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tandra::output {

// Jiffies since boot over every processor: those spent idle, and all of them.
struct CpuTimes {
    uint64_t idle = 0;
    uint64_t total = 0;
    friend bool operator==(const CpuTimes&, const CpuTimes&) = default;
};

struct CpuSampler {
    std::function<std::optional<CpuTimes>()> read;
    std::function<void(std::chrono::milliseconds)> wait;
};

inline constexpr std::chrono::milliseconds cpu_sample_gap{120};
// Taken when the times cannot be read or did not move: a middling load, neither tier's extreme.
inline constexpr float unknown_busy_percent = 40.0f;

// The "cpu " line of /proc/stat's text; idle and I/O wait count as not busy.
std::optional<CpuTimes> cpu_times_from_proc_stat(std::string_view text);

// The system's processor times now, from /proc/stat; none when it cannot be read.
std::optional<CpuTimes> read_system_cpu_times();

// Reads /proc/stat and sleeps the calling thread.
CpuSampler system_cpu_sampler();

// 0 to 100. One sample at a time in the process: two overlapping samples would each see the
// other's wait as part of their own gap.
float cpu_busy_percent(const CpuSampler& sampler);

}  // namespace tandra::output
