#pragma once
// Per-card engine usage between two readings of every process's DRM clients. A client's figures
// only grow, so the busy time of an interval is the growth of each client seen in both readings
// plus the whole time of a client that appeared in between; a client that went away counts for
// nothing. A device file opened twice by one client (same client id) counts once.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sysmon/gpu_usage/drm_fdinfo.h"

namespace tandra::gpu_usage {

// The DRM clients of every process this one may look at, by card and client id.
using DrmReading = std::map<std::pair<std::string, uint64_t>, DrmClient>;

// Walks <proc_root>/<pid>/fd for links into /dev/dri and parses their fdinfo files; processes
// and files that vanish or are not ours to read are passed over. With `of_processes`, the clients
// held by those processes are also put into it, from the same walk; with `by_process`, every
// process's own clients under its id (a client held by several processes counts for each).
DrmReading read_drm_clients(const std::filesystem::path& proc_root,
                            const std::set<uint32_t>& processes = {},
                            DrmReading* of_processes = nullptr,
                            std::map<uint32_t, DrmReading>* by_process = nullptr);

struct CardEngineUsage {
    std::string key;  // the card's PCI location as the kernel names it
    std::string driver;
    std::map<std::string, double> engines;  // percent busy, 0-100, by engine name
    double whole_percent = 0;               // the busiest engine
    std::optional<double> render_percent;   // "render" (Intel) or "gfx" (AMD)
    std::optional<double> video_percent;    // "video" (Intel) or "dec" (AMD)
    // "enc" where the card has an encode engine of its own; else its video engine, which both
    // decodes and encodes (Intel).
    std::optional<double> encode_percent;
    friend bool operator==(const CardEngineUsage&, const CardEngineUsage&) = default;
};

// One entry per card seen in `after`, in key order. `elapsed_ns` of 0 gives all figures 0.
std::vector<CardEngineUsage> usage_between(const DrmReading& before, const DrmReading& after,
                                           uint64_t elapsed_ns);

}  // namespace tandra::gpu_usage
