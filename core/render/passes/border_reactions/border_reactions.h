#pragma once
// Once a tick, the values a layer's reacting border needs this frame: a width that follows the
// loudness of chosen sources (smoothed with its attack and release), the time a neon tube border
// last lit (and how long its ignition flicker keeps the clock drawing), and an ambient glow.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {

struct BorderSound {
    enum class Follow : uint8_t { program, source, sources };
    Follow follow = Follow::program;
    std::vector<Uuid> sources;  // one for "source"
    double amount = 0;
    double max = 0;
    double floor = 0;
    double threshold_db = -60;
    uint32_t attack_ms = 0;
    uint32_t release_ms = 0;
};

// A layer with a border, as the scenes' layouts hold it, walked in their order.
struct BorderRow {
    Uuid layer;
    double width = 0;
    double ambient = 0;  // the glow strength
    std::optional<Uuid> ambient_from;
    bool tube = false;
    bool flicker_on = false;
    bool idle_flicker = false;  // anything but "off"
    std::optional<BorderSound> sound;
};

struct BorderGlow {
    std::array<float, 3> colour{};
    float intensity = 0;
    friend bool operator==(const BorderGlow&, const BorderGlow&) = default;
};

struct BorderReaction {
    std::optional<double> sound_width;
    std::optional<int64_t> lit_since;
    std::optional<BorderGlow> glow;
};

struct BorderLevel {
    float level = 0;
    int64_t time_ms = 0;
};

struct AmbientAnswer {
    std::array<float, 3> colour{};
    float level = 0;
};

struct BorderPorts {
    std::function<std::optional<int64_t>(const Uuid& layer)> flash_start;
    // The meter level of a source in dB; none without a meter.
    std::function<std::optional<float>(const Uuid& source)> meter_db;
    std::vector<Uuid> program_sources;  // the usable sources of the frame
    std::function<std::optional<AmbientAnswer>(const std::optional<Uuid>& from, const Uuid& layer)>
        ambient;
    // Whether the ignition flicker built from `seed` still runs `elapsed_ms` after lighting.
    std::function<bool(uint64_t seed, int64_t elapsed_ms)> flicker_running;
};

struct BorderLayerHash {
    size_t operator()(const Uuid& id) const;
};

struct BorderReactions {
    std::unordered_map<Uuid, BorderReaction, BorderLayerHash> reactions;
    std::unordered_map<Uuid, BorderLevel, BorderLayerHash> levels;
    // The latest time a running ignition flicker ends; the smallest value when none runs.
    int64_t flicker_until = std::numeric_limits<int64_t>::min();
};

// The tube's flicker seed from the layer id, read as two big-endian words.
uint64_t border_flicker_seed(const Uuid& layer);

// The level's target: (level − threshold) / max(−6 − threshold, 1), clamped to 0 to 1; a level
// that is none or not finite is silence.
double border_sound_target(std::optional<float> level_db, double threshold_db);

// One smoothing step towards `target` over `elapsed_ms` with the attack or release constant.
double border_smoothed_level(double previous, double target, int64_t elapsed_ms, uint32_t attack_ms,
                             uint32_t release_ms);

// The width drawn: base = max(width, 0) × clamp(floor, 0, 1), grown by max(amount, 0) × level,
// at most max(base, max).
double border_sound_width(double width, double floor, double amount, double max, double level);

// Whether any sound-following border still moves.
bool any_border_level_above_zero(const BorderReactions& state);

void run_border_reactions(BorderReactions& state, const std::vector<BorderRow>& rows,
                          int64_t frame_ms, const BorderPorts& ports);

}  // namespace tandra::render
