#pragma once
// The sound filters a source's chain is built from, by kind name: "gain", "noise_gate",
// "noise_suppress", "compressor", "limiter", "eq", "parametric_eq" and "expander". Each reads its
// numbers from `FilterEntry::settings` in the order its kind lists them; a missing number counts
// as not a number, and every number is limited or replaced before it tunes anything.

#include <cmath>
#include <memory>

#include "audio/filters/filter_chain.h"
#include "audio/engine/input_plan.h"

namespace tandra::audio {

// A fresh running filter for `entry`. A kind this engine does not run passes its sound through
// unchanged, so that the chain keeps one filter per entry.
std::unique_ptr<RuntimeFilter> build_running_filter(const FilterEntry& entry, bool mono);

// 10^(dB / 20) in single precision. Inline, so the filters that need it for every frame call
// the library's power directly.
inline float db_to_gain(float db) {
    return std::pow(10.0f, db / 20.0f);
}
// The per-frame smoothing coefficient of a time constant: exp(-1 / (ms x 48)); above 10000 ms
// the value of 10000 ms.
float smoothing_coefficient(float ms);

}  // namespace tandra::audio
