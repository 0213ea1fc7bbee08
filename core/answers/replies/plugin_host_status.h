#pragma once
// The status of the host process a plug-in layer or filter runs in: its phase, the last error,
// its restarts and the counters of what it delivered. Answers only; every member is written, an
// unknown value as null.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

namespace plugin_host_phases {
struct Starting {
    friend bool operator==(const Starting&, const Starting&) = default;
};
struct Running {
    friend bool operator==(const Running&, const Running&) = default;
};
struct Restarting {
    uint64_t in_ms = 0;  // started again after this delay
    std::string why;
    friend bool operator==(const Restarting&, const Restarting&) = default;
};
struct Disabled {  // off for the rest of the session
    std::string why;
    friend bool operator==(const Disabled&, const Disabled&) = default;
};
struct Missing {  // not installed; `why` names what is missing
    std::string why;
    friend bool operator==(const Missing&, const Missing&) = default;
};
template <std::same_as<Restarting> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("in_ms", &Self::in_ms), json::required("why", &Self::why));
}
template <typename Self>
requires std::same_as<Self, Disabled> || std::same_as<Self, Missing>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("why", &Self::why));
}
}  // namespace plugin_host_phases

using PluginHostPhase =
    std::variant<plugin_host_phases::Starting, plugin_host_phases::Running,
                 plugin_host_phases::Restarting, plugin_host_phases::Disabled,
                 plugin_host_phases::Missing>;
namespace plugin_host_phases {
template <std::same_as<PluginHostPhase> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "PluginHostPhase", "state", json::unit_variant<Starting>("starting", "Starting"),
        json::unit_variant<Running>("running", "Running"),
        json::struct_variant<Restarting>("restarting", "Restarting"),
        json::struct_variant<Disabled>("disabled", "Disabled"),
        json::struct_variant<Missing>("missing", "Missing"));
}
}  // namespace plugin_host_phases

// Counters since the host started; latencies and render times in microseconds.
struct PluginHostStats {
    uint64_t frames = 0;
    uint64_t late = 0;
    uint64_t skipped = 0;
    uint64_t failed = 0;
    uint64_t latency_us_last = 0;
    uint64_t latency_us_max = 0;
    uint64_t latency_sum = 0;
    uint32_t render_us_last = 0;
    uint64_t audio_overruns = 0;   // the host's sound ring was full
    uint64_t audio_underruns = 0;  // it ran empty
    uint64_t audio_lost_frames = 0;
    friend bool operator==(const PluginHostStats&, const PluginHostStats&) = default;
};
template <std::same_as<PluginHostStats> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "PluginHostStats", json::required("frames", &Self::frames),
        json::required("late", &Self::late), json::required("skipped", &Self::skipped),
        json::required("failed", &Self::failed),
        json::required("latency_us_last", &Self::latency_us_last),
        json::required("latency_us_max", &Self::latency_us_max),
        json::required("latency_sum", &Self::latency_sum),
        json::required("render_us_last", &Self::render_us_last),
        json::required("audio_overruns", &Self::audio_overruns),
        json::required("audio_underruns", &Self::audio_underruns),
        json::required("audio_lost_frames", &Self::audio_lost_frames));
}

struct PluginHostStatus {
    PluginHostPhase phase;
    std::optional<std::array<uint32_t, 2>> size;  // width, height; none until the host says
    std::optional<std::string> error;             // the last one the host reported
    uint32_t restarts = 0;                        // this session
    std::optional<uint32_t> host_pid;
    std::optional<std::string> transport;  // how pictures travel, as the link reports it
    PluginHostStats stats;
    uint64_t latency_us_mean = 0;
    friend bool operator==(const PluginHostStatus&, const PluginHostStatus&) = default;
};
template <std::same_as<PluginHostStatus> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "PluginHostStatus", json::required("phase", &Self::phase),
        json::optional("size", &Self::size), json::optional("error", &Self::error),
        json::required("restarts", &Self::restarts), json::optional("host_pid", &Self::host_pid),
        json::optional("transport", &Self::transport), json::required("stats", &Self::stats),
        json::required("latency_us_mean", &Self::latency_us_mean));
}

json::Value plugin_host_phase_to_json(const PluginHostPhase& phase);
json::Value plugin_host_status_to_json(const PluginHostStatus& status);

}  // namespace tandra
