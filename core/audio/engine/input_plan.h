#pragma once
// One input of the engine and where its sound comes from. The audio control makes one plan per
// audible thing each cycle; the engine numbers them by generation and the mixer reads each plan.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "audio/engine/block.h"
#include "audio/application/identity.h"

namespace tandra::audio {

// One sound filter of a source, as the source's settings give it. The filter code reads
// `settings`; the engine only compares them to decide whether a chain must be rebuilt.
struct FilterEntry {
    std::string kind;
    std::vector<double> settings;
    bool sidechain_on = false;
    std::array<uint8_t, 16> sidechain_id{};

    friend bool operator==(const FilterEntry&, const FilterEntry&) = default;
};

namespace input_kind {

struct Device {
    std::string reference;  // empty: the system's default device
    friend bool operator==(const Device&, const Device&) = default;
};
struct Identity {
    DeviceIdentity identity;
    friend bool operator==(const Identity&, const Identity&) = default;
};
struct Application {
    ApplicationIdentity identity;
    friend bool operator==(const Application&, const Application&) = default;
};
struct ApplicationList {
    ApplicationRule rule;
    friend bool operator==(const ApplicationList&, const ApplicationList&) = default;
};
// The program pushes the samples itself; a producer that reads ahead (a media file) hands them
// over up to `ahead_ms` before they are due, and its ring holds that beside half a second.
struct Pushed {
    uint32_t rate = mixer_rate;
    uint16_t channels = 2;
    uint32_t ahead_ms = 0;
    friend bool operator==(const Pushed&, const Pushed&) = default;
};
// One output of the parent's splitting filter.
struct SplitRow {
    std::string parent_id;
    uint64_t stem = 0;
    friend bool operator==(const SplitRow&, const SplitRow&) = default;
};
struct CaptureProblem {
    std::string reason;
    friend bool operator==(const CaptureProblem&, const CaptureProblem&) = default;
};

}  // namespace input_kind

// Variants in this order: their index is the kind's number.
using InputKind = std::variant<input_kind::Device, input_kind::Identity, input_kind::Application,
                               input_kind::ApplicationList, input_kind::Pushed,
                               input_kind::SplitRow, input_kind::CaptureProblem>;

enum class MonitorMode : uint8_t { Off = 0, HeadphonesOnly = 1, HeadphonesAndStream = 2 };

struct InputPlan {
    std::string id;
    std::string name;
    std::vector<FilterEntry> filters;
    InputKind kind;
    bool bus_sends_set = false;
    std::array<float, 4> bus_sends{};
    float gain = 1.0f;    // linear
    float pan = 0.5f;     // 0 left, 0.5 centre, 1 right
    uint32_t tracks = 0;  // bit 0 = track 1
    uint32_t sync_delay_ms = 0;
    uint32_t on_air_fade_ms = 0;
    // The share of the source heard while on air: below 1 while a running transition is
    // weighing its scene's sound against the other side's.
    float on_air_level = 1.0f;
    bool muted = false;
    bool mono = false;
    bool on_air = false;
    bool monitor_follows_air = false;
    MonitorMode monitor = MonitorMode::Off;

    friend bool operator==(const InputPlan&, const InputPlan&) = default;
};

// Gains, pan and sends checked before the mixer sees them: a number that is not finite would
// poison every mix it reaches. Non-finite gains and sends become 0, the pan 0.5; the gain is
// kept within 0..max_input_gain (+40 dB), the pan within 0..1, the sends and the on-air level
// within 0..1 (a level that is not finite is 1), the delay at most 2000 ms and the tracks to the
// six that exist.
inline constexpr float max_input_gain = 100.0f;
InputPlan sanitized_plan(InputPlan plan);

}  // namespace tandra::audio
