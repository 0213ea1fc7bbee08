#include "avatar/lipsync/formant_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tandra::avatar {

namespace {

constexpr float minus_infinity = -std::numeric_limits<float>::infinity();
constexpr unsigned gate_hold_blocks = 8;

}  // namespace

float FormantEngine::Section::run(float in) {
    // Transposed direct form II.
    const float out = b0 * in + z1;
    z1 = b1 * in - a1 * out + z2;
    z2 = b2 * in - a2 * out;
    return out;
}

FormantEngine::FormantEngine(const Tuning& tuning)
    : history_(formant_frame, 0.0f),
      filter_{Section{0.0556838103f, 0.111367621f, 0.0556838103f, -1.09889722f, 0.321632504f},
              Section{0.0694909021f, 0.138981804f, 0.0694909021f, -1.37137461f, 0.649338305f}},
      bleed_floor_(minus_infinity) {
    fresh_.reserve(120);
    set_tuning(tuning);
}

void FormantEngine::set_tuning(const Tuning& tuning) {
    tuning_ = clamp_tuning(tuning);
    gain_ = std::pow(10.0f, tuning_.gain_db / 20.0f);
    targets_ = vowel_targets_for(tuning_.voice_scale);
}

void FormantEngine::set_bleed_floor(float level_db) {
    bleed_floor_ = std::isnan(level_db) ? minus_infinity : level_db;
}

void FormantEngine::reset_state() {
    std::fill(history_.begin(), history_.end(), 0.0f);
    for (Section& s : filter_) {
        s.z1 = s.z2 = 0;
    }
    phase_ = 0;
    open_ = false;
    hold_ = 0;
    peak_ = -120;
    smoothed_ = {};
    meter_ = EngineMeter{};
}

VowelWeights FormantEngine::process_vowels(std::span<const float> block) {
    const size_t n = std::min(block.size(), voice_block_samples);
    double energy = 0;
    fresh_.clear();
    for (size_t i = 0; i < n; ++i) {
        const float x = std::isfinite(block[i]) ? block[i] * gain_ : 0.0f;
        energy += double{x} * x;
        const float filtered = filter_[1].run(filter_[0].run(x));
        if (phase_ == 0 && fresh_.size() < 120) {
            fresh_.push_back(filtered);
        }
        phase_ = (phase_ + 1) % 4;
    }
    history_.erase(history_.begin(), history_.begin() + static_cast<ptrdiff_t>(fresh_.size()));
    history_.insert(history_.end(), fresh_.begin(), fresh_.end());

    const float level = energy > 0 ? std::max(static_cast<float>(10 * std::log10(
                                                  energy / static_cast<double>(std::max<size_t>(n, 1)))),
                                              -120.0f)
                                   : -120.0f;
    const float threshold = std::max(tuning_.gate_db, bleed_floor_);
    if (level >= threshold) {
        open_ = true;
        hold_ = gate_hold_blocks;
    } else if (level < threshold - 4) {
        // Eight blocks of hold, then the ninth below closes.
        if (hold_ > 0) {
            --hold_;
        } else {
            open_ = false;
        }
    }
    VowelEstimate estimate;
    if (open_) {
        peak_ = level > peak_ ? level : std::max(peak_ - 0.03f, tuning_.gate_db + 12);
        const float lo = std::max(tuning_.gate_db, peak_ - tuning_.range_db);
        const float o = std::clamp((level - lo) / std::max(peak_ - lo, 1.0f), 0.0f, 1.0f);
        estimate = estimate_vowel_targets(history_, o, targets_, tables_);
    }
    meter_ = {level, open_, estimate.voiced, estimate.f1, estimate.f2};

    const float c_att = tuning_.attack_ms > 0 ? std::exp(-10.0f / tuning_.attack_ms) : 0.0f;
    const float c_rel = std::exp(-10.0f / tuning_.release_ms);
    float sum = 0;
    for (size_t v = 0; v < 5; ++v) {
        const float c = smoothed_[v] < estimate.targets[v] ? c_att : c_rel;
        smoothed_[v] += (1 - c) * (estimate.targets[v] - smoothed_[v]);
        if (smoothed_[v] < 0.005f) {
            smoothed_[v] = 0;
        }
        sum += smoothed_[v];
    }
    VowelWeights out = smoothed_;
    if (sum > 1) {
        for (float& w : out) {
            w /= sum;
        }
    }
    return out;
}

VisemeWeights FormantEngine::process_visemes(std::span<const float> block) {
    return place_vowels(process_vowels(block));
}

}  // namespace tandra::avatar
