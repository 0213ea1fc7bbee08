#pragma once
// The system monitor's usage sample: between two readings a second apart, the share of the
// machine's processor time the studio and the processes it started took, the memory they hold,
// and one usage entry per graphics card (every process's use of its engines, and the studio's
// own part of it).

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sysmon/gpu_usage/drm_usage.h"
#include "answers/replies/card_usage_records.h"
#include "sysmon/process_figures.h"

namespace tandra::sysmon {

// One reading of the counters, at a monotonic instant.
struct UsageReading {
    int64_t at_ns = 0;
    TreeFigures tree;                   // the studio's process and those it started
    gpu_usage::DrmReading clients;      // every DRM client this process may look at
    gpu_usage::DrmReading own_clients;  // those held by the studio's processes
    std::set<uint32_t> tree_pids;       // the studio's processes
    // Every process's own clients, and the names of the processes that hold any.
    std::map<uint32_t, gpu_usage::DrmReading> process_clients;
    std::map<uint32_t, std::string> process_names;
};

// What the readings are measured in.
struct MachineFacts {
    uint32_t cores = 1;
    uint64_t ticks_per_second = 100;
    uint64_t page_bytes = 4096;
};
MachineFacts this_machine();

struct UsageSample {
    int64_t taken_ns = 0;    // monotonic instant of the later reading
    double cpu_percent = 0;  // of all the machine's processor time, 0 to 100
    uint32_t cpu_cores = 0;
    uint32_t processes = 0;
    uint64_t memory_bytes = 0;
    bool gpu_supported = false;  // the cards' engine figures could be read
    std::vector<CardUsage> cards;
};

// Reads the counters under `proc_root` for the process `studio_pid` and its descendants.
UsageReading read_usage(const std::filesystem::path& proc_root, uint32_t studio_pid, int64_t at_ns);

// The sample between two readings. Time that went backwards, or none at all, gives 0 %. Each
// card names the busiest process outside the studio's tree that keeps one of its engines busy
// at least 0.5 % (the lower id of equals), with the name it had at the later reading.
UsageSample usage_sample_between(const UsageReading& before, const UsageReading& after,
                                 const MachineFacts& machine);

}  // namespace tandra::sysmon
