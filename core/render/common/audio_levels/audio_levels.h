#pragma once
// Layer and transition settings that follow the loudness of chosen sources: the level of a
// source in the frame's meter table, the loudest of a selection, a level in decibels mapped to
// 0..1 (-6 dB is the top of the scale), smoothing toward it over time, and the setting's value.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "base/uuid.h"

namespace tandra::render {

// Level in decibels per "NodeId(<source id>)", as the compositor gets it for the frame.
using MeterLevels = std::unordered_map<std::string, float>;

// "NodeId(" + the id in lower-case hyphenated form + ")".
std::string meter_key(const Uuid& source);

std::optional<float> source_level(const MeterLevels& meters, const Uuid& source);

// The highest level among the sources that have one (a number always beats NaN); none when none
// has a level.
std::optional<float> loudest_level(const MeterLevels& meters, std::span<const Uuid> selection);

// 0 when inactive or not finite; else (level - floor) / max(-6 - floor, 1) within 0..1.
float normalize_level(bool active, float level_db, double floor_db);

// Eased toward `target` with the rise (louder) or fall time constant, at least 1 ms; within
// 0.001 of the target it is the target.
float smooth_level(float current, float target, double elapsed_ms, uint32_t rise_ms,
                   uint32_t fall_ms);

struct LevelFollowing {
    double gain = 0;
    double limit = 0;
    double share = 0;
};

// min(base + lift, max(base, limit)) with base = max(value, 0) x share and
// lift = max(gain, 0) x level (share and level within 0..1); a NaN limit counts as the base.
double level_response(double value, const LevelFollowing& settings, float level);

}  // namespace tandra::render
