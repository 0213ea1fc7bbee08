#pragma once
// The system-wide processor use in percent, from the idle, kernel and user times the system
// keeps (on Linux the first line of /proc/stat, in 100 ns units; the kernel time includes the
// idle time). One sampler serves the process behind the lock "cpu sampler".

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "base/named_lock.h"

namespace tandra::whip {

struct SystemTimes {
    uint64_t idle = 0;
    uint64_t kernel = 0;  // includes the idle time
    uint64_t user = 0;
};

using SystemTimesReader = std::function<std::optional<SystemTimes>()>;

// The system's times now; none when they cannot be read.
std::optional<SystemTimes> read_system_times();

// A previous reading, kept by the sampler or by a caller of `cpu_usage_since`.
struct CpuReading {
    bool valid = false;
    uint64_t idle = 0;
    uint64_t total = 0;  // kernel + user
};

struct CpuSampler {
    SystemTimesReader read = read_system_times;
    std::function<void(std::chrono::milliseconds)> sleep;  // empty: the thread sleeps
    NamedLock<CpuReading> reading{"cpu sampler"};
};

inline constexpr std::chrono::milliseconds cpu_sample_window{120};
inline constexpr float cpu_usage_unknown = 40.0F;

// Reads the times, waits 120 ms, reads them again: the load over that window, 0 to 100, or 40
// when a reading failed or the two do not make a window. Callers take turns.
float sample_cpu_usage(CpuSampler& sampler);
float sample_cpu_usage();  // the process's sampler

// The load since the record's reading, without waiting; the record takes the new reading. None
// (the record filled) on a fresh record, none (the record left) when the times cannot be read.
std::optional<float> cpu_usage_since(CpuReading& record,
                                     const SystemTimesReader& read = read_system_times);

}  // namespace tandra::whip
