#pragma once
// The per-process GPU log: once a minute, on the thread "tandra-procs-log", one line on standard
// error of which processes used the graphics cards over the last minute, from the DRM usage
// figures of every process's open device files:
//
//   [gpu-procs] amdgpu 0000:03:00.0, last 60 s: whole GPU 41% (busiest gfx 41; dec 3, enc 12,
//   gfx 41) | Studio 38.2% | tandra 38.2% gfx, enc 12.0 | others: obs-like 2.9% gfx
//
// It names the busiest card, its engines, the studio's own share split into groups of its
// processes (the studio itself, labelled helpers, other helpers by name) and the heaviest other
// programs on that card. TANDRA_NO_PROC_LOG, set to any value, keeps it from starting.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sysmon/gpu_usage/drm_usage.h"
#include "sysmon/process_tables.h"

namespace tandra::sysmon {

// One process's use of one engine of a card over the minute, in percent.
struct EngineSample {
    std::string adapter;  // the card's key (its PCI location)
    uint32_t pid = 0;
    std::string engine;  // the engine's type as the driver names it
    double value = 0;
    friend bool operator==(const EngineSample&, const EngineSample&) = default;
};

// A helper process and the group it is counted in.
struct ProcessLabel {
    uint32_t pid = 0;
    std::string label;
};

// What one minute's summary is made from.
struct ProcsLogContext {
    std::vector<EngineSample> samples;
    std::vector<uint32_t> own_processes;  // the studio's tree, own process first
    std::vector<ProcessEntry> processes;  // every process: id, parent, name
    std::map<std::string, std::string> adapter_names;  // by lower-cased card key
    std::vector<ProcessLabel> labelled;
    uint32_t self = 0;
    double elapsed_s = 0;
    // The systemd units of the processes, asked only when other programs are named.
    std::function<ServiceTable()> services;
};

// Every process's samples between two readings of its DRM clients (`elapsed_ns` apart).
std::vector<EngineSample> process_engine_samples(
    const std::map<uint32_t, gpu_usage::DrmReading>& before,
    const std::map<uint32_t, gpu_usage::DrmReading>& after, uint64_t elapsed_ns);

// The engines' greatest value per type, every type from 0.
EngineMap max_by_engine_type(const std::map<std::string, EngineMap::mapped_type>& engines);

// One minute's line (without the "[gpu-procs] " prefix); nothing when there is no sample.
std::optional<std::string> gpu_minute_summary(const ProcsLogContext& context);

// What the log reads once a minute; the studio's set-up reads /proc.
struct ProcsLogSetup {
    std::function<std::map<uint32_t, gpu_usage::DrmReading>()> read_clients;
    std::function<std::vector<uint32_t>()> tree;
    std::function<std::vector<ProcessEntry>()> processes;
    std::function<std::map<std::string, std::string>()> adapter_names;
    std::function<std::vector<ProcessLabel>()> labelled;
    std::function<ServiceTable()> services;
    std::function<void(const std::string&)> write_line;  // a whole line, its line end included
    // Whether the machine has graphics cards whose usage the kernel tells (/dev/dri).
    std::function<bool()> has_cards;
    uint32_t self = 0;
    std::chrono::milliseconds period{60000};
    // Asked after each wait; the studio's log never stops.
    std::function<bool()> stop;
};

// The thread's body: without cards it says the log can't be kept and returns; otherwise a
// reading, then after each period the line of that period. A period in which no process had a
// card open is said once ("gave nothing"), and the next line covers the longer span.
void run_procs_log(const ProcsLogSetup& setup);

// Starts the studio's log once per process (later calls do nothing); nothing when
// TANDRA_NO_PROC_LOG is set. True when this call started it.
bool start_procs_log(std::function<std::vector<ProcessLabel>()> labelled);

}  // namespace tandra::sysmon
