#pragma once
// Which vowel a voice is making, from its two lowest resonances: once a block, while the gate is
// open, the latest 32 ms at 12 kHz is tested for voicing, given a 12th-order linear-prediction
// envelope, F1 and F2 picked from its peaks and compared on a log scale with each vowel's pair.

#include <array>
#include <span>
#include <vector>

#include "avatar/vmc/viseme_sets.h"

namespace tandra::avatar {

inline constexpr size_t formant_frame = 384;  // 32 ms at 12 kHz
inline constexpr size_t envelope_bins = 161;  // 0 to 4000 Hz every 25 Hz
inline constexpr size_t lpc_order = 12;

// ln(F1 * scale), ln(F2 * scale) for A, I, U, E, O.
using VowelTargets = std::array<std::array<double, 2>, 5>;
VowelTargets vowel_targets_for(float voice_scale);

// Tables made once with the engine, and the scratch every block overwrites.
struct FormantTables {
    FormantTables();
    std::vector<double> window;  // Hamming, 384
    std::vector<double> cosines;  // 161 x 13
    std::vector<double> sines;
    std::vector<double> weighted;
    std::array<double, lpc_order + 1> r{};
    std::array<double, lpc_order + 1> a{};
    std::array<double, lpc_order + 1> previous{};
    std::vector<double> envelope_db;
};

struct VowelEstimate {
    VowelWeights targets{};
    bool voiced = false;
    float f1 = 0;
    float f2 = 0;
};

VowelEstimate estimate_vowel_targets(std::span<const float> frame, float openness,
                                     const VowelTargets& targets, FormantTables& tables);

// The normalised weights of measured formants against the vowels' targets (F2 of 0: 1.6 * F1).
VowelWeights vowel_likelihoods(double f1, double f2, const VowelTargets& targets);

}  // namespace tandra::avatar
