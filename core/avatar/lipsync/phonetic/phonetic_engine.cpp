#include "avatar/lipsync/phonetic/phonetic_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "avatar/network/builtin_networks.h"
#include "avatar/settings/avatar_tuning.h"
#include "base/fatal.h"

namespace tandra::avatar {

namespace {

constexpr unsigned gate_hold_frames = 8;
constexpr uint32_t silent_after = 31;
constexpr float gate_hysteresis_db = 4;
constexpr float smallest_output = 0.004f;
constexpr float laughter_rise = 0.15351826f;  // 60 ms at 10 ms a step
constexpr float laughter_fall = 0.032783926f;  // 300 ms

float sigmoid(float x) {
    return 1.0f / (1.0f + std::exp(-x));
}

// The 10 ms step of a one-pole filter with this time constant; at once for none.
float step_coefficient(float time_ms) {
    return time_ms > 0 ? 1.0f - std::exp(-10.0f / time_ms) : 1.0f;
}

bool is_vowel(size_t shape) {
    return shape >= 10;
}

}  // namespace

void mix_head_softmax(std::span<const float> scores, float weight, VisemeWeights& into) {
    const size_t n = std::min(scores.size(), into.size());
    if (n == 0) {
        return;
    }
    const float top = *std::max_element(scores.begin(), scores.begin() + n);
    std::array<float, 15> e{};
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        e[i] = std::exp(scores[i] - top);
        sum += e[i];
    }
    for (size_t i = 0; i < n; ++i) {
        into[i] += weight * e[i] / sum;
    }
}

std::expected<std::unique_ptr<PhoneticEngine>, std::string> build_phonetic_engine(
    std::span<const uint8_t> network_file, const Tuning& tuning) {
    std::expected<VisemeNetwork, std::string> network = load_viseme_network(network_file);
    if (!network) {
        return std::unexpected(std::move(network.error()));
    }
    const size_t d = network->input_size;
    if (d % frame_features != 0 || d < frame_features || d > most_stacked_frames * frame_features) {
        return std::unexpected("the network wants " + std::to_string(d) +
                               " features, the engine makes " + std::to_string(frame_features) +
                               " a frame (up to " + std::to_string(most_stacked_frames) +
                               " frames)");
    }
    std::unique_ptr<PhoneticEngine> engine(new PhoneticEngine());
    for (size_t i = 0; i < network->heads.size(); ++i) {
        const NetworkHead& head = network->heads[i];
        if (head.width == 1) {
            engine->laughter_head_ = i;
        } else if (head.width == 15 && engine->viseme_head_count_ < most_stacked_frames) {
            engine->viseme_heads_[engine->viseme_head_count_++] = i;
        }
    }
    if (engine->viseme_head_count_ == 0) {
        return std::unexpected("the network has no viseme head");
    }
    std::stable_sort(engine->viseme_heads_.begin(),
                     engine->viseme_heads_.begin() + engine->viseme_head_count_,
                     [&](size_t a, size_t b) {
                         return network->heads[a].offset < network->heads[b].offset;
                     });
    engine->network_ = std::move(*network);
    engine->stacked_ = d / frame_features;
    engine->features_ = make_phonetic_features(engine->network_.default_band_means);
    engine->set_tuning(tuning);
    engine->initial_state();
    return engine;
}

std::unique_ptr<PhoneticEngine> make_builtin_phonetic_engine(LipSyncQuality quality) {
    const std::vector<uint8_t> file = builtin_network_bytes(
        quality == LipSyncQuality::high ? BuiltinNetwork::high : BuiltinNetwork::standard);
    auto engine = build_phonetic_engine(file, Tuning{});
    if (!engine) {
        fatal("the built-in viseme network " + engine.error());
    }
    (*engine)->set_quality(quality);
    return std::move(*engine);
}

void PhoneticEngine::initial_state() {
    gate_open_ = false;
    hold_count_ = 0;
    quiet_frames_ = silent_after - 1;
    silent_ = true;
    needs_fill_ = true;
    warm_up_pending_ = true;
    probabilities_ = {};
    held_ = {};
    hold_left_ = {};
    follow_ = {};
    blend_first_ = {};
    blend_second_ = {};
    laughter_ = 0;
    meter_ = EngineMeter{-120, false, false, 0, 0};
}

void PhoneticEngine::step() {
    step_network(network_, std::span<const float>(history_).first(stacked_ * frame_features));
    ++steps_;
}

VisemeWeights PhoneticEngine::process_visemes(std::span<const float> block) {
    const FrameResult frame = make_frame_features(features_, block);
    const float level = frame.level_db;
    const float peak = features_.peak_db;
    current_ = frame.features;

    const float threshold = std::max(tuning_.gate_db, bleed_floor_);
    if (level >= threshold) {
        gate_open_ = true;
        hold_count_ = gate_hold_frames;
        quiet_frames_ = 0;
        silent_ = false;
    } else {
        if (level < threshold - gate_hysteresis_db) {
            if (hold_count_ > 0) {
                --hold_count_;
            } else {
                gate_open_ = false;
            }
        }
        if (quiet_frames_ < std::numeric_limits<uint32_t>::max()) {
            ++quiet_frames_;
        }
        silent_ = quiet_frames_ >= silent_after;
    }

    if (needs_fill_) {
        for (size_t slot = 0; slot < stacked_; ++slot) {
            std::copy(current_.begin(), current_.end(), history_.begin() + slot * frame_features);
        }
        needs_fill_ = false;
    } else {
        if (!silent_ && warm_up_pending_) {
            for (int i = 0; i < 4; ++i) {
                step();
            }
            warm_up_pending_ = false;
        }
        std::copy_backward(history_.begin(), history_.begin() + (stacked_ - 1) * frame_features,
                           history_.begin() + stacked_ * frame_features);
        std::copy(current_.begin(), current_.end(), history_.begin());
    }

    float laughter_input = 0;
    if (silent_) {
        probabilities_ = {};
        probabilities_[0] = 1;
    } else {
        warm_up_pending_ = false;
        step();
        // Anticipation: the heads around A frames ahead, blended.
        const float a = -tuning_.anticipation_ms / 10;
        auto head = [&](size_t i) -> const NetworkHead& { return network_.heads[viseme_heads_[i]]; };
        const size_t k = viseme_head_count_;
        probabilities_ = {};
        if (a <= static_cast<float>(head(0).offset)) {
            mix_head_softmax(head(0).output, 1, probabilities_);
        } else if (a >= static_cast<float>(head(k - 1).offset)) {
            mix_head_softmax(head(k - 1).output, 1, probabilities_);
        } else {
            size_t j = 0;
            while (j + 1 < k && !(static_cast<float>(head(j).offset) <= a &&
                                  a <= static_cast<float>(head(j + 1).offset))) {
                ++j;
            }
            const float span = static_cast<float>(std::max(head(j + 1).offset - head(j).offset, 1));
            const float b = (a - static_cast<float>(head(j).offset)) / span;
            mix_head_softmax(head(j).output, 1 - b, probabilities_);
            mix_head_softmax(head(j + 1).output, b, probabilities_);
        }
        float squares = 0;
        for (float& p : probabilities_) {
            p *= p;
            squares += p;
        }
        if (squares > 0) {
            for (float& p : probabilities_) {
                p /= squares;
            }
        }
        if (laughter_head_) {
            laughter_input = sigmoid(network_.heads[*laughter_head_].output[0]);
        }
    }

    // Mouth targets of shapes 1 to 14.
    VisemeWeights target{};
    if (gate_open_) {
        const float range = tuning_.range_db;
        const float opening = std::clamp((level - (peak - range)) / range, 0.0f, 1.0f);
        const float openness = tuning_.openness;
        const float m = std::min(0.35f * openness, 0.8f);
        const float vowel_scale =
            std::sqrt(openness) * (std::pow(opening, 1.0f / openness) * (1 - m) + m);
        float consonants = 0, vowels = 0, consonant_p = 0, vowel_p = 0;
        for (size_t i = 1; i < 15; ++i) {
            const float scale = is_vowel(i) ? vowel_scale : 1.0f;
            target[i] = std::min(tuning_.boost * probabilities_[i] * scale, 1.0f);
            (is_vowel(i) ? vowels : consonants) += target[i];
            (is_vowel(i) ? vowel_p : consonant_p) += probabilities_[i];
        }
        if (consonants + vowels > 1) {
            const bool consonants_lead = vowel_p < consonant_p;
            const float major = consonants_lead ? consonants : vowels;
            const float minor = consonants_lead ? vowels : consonants;
            const float major_scale = major > 1 ? 1 / major : 1.0f;
            const float room = std::max(1 - major * major_scale, 0.0f);
            const float minor_scale = minor > room ? room / minor : 1.0f;
            for (size_t i = 1; i < 15; ++i) {
                target[i] *= is_vowel(i) == !consonants_lead ? major_scale : minor_scale;
            }
        }
    } else {
        laughter_input = 0;
    }

    // Hold, attack and release, then two blends.
    const unsigned hold_frames = static_cast<unsigned>(std::lround(tuning_.hold_ms / 10));
    const float r =
        std::min(1.0f, std::max(0.2f, 0.5f * std::pow(1.0f / tuning_.openness, 1.6f)));
    const float attack = step_coefficient(tuning_.attack_ms);
    const float vowel_release = step_coefficient(tuning_.release_ms);
    const float consonant_release = step_coefficient(tuning_.release_ms * r);
    const float blend = step_coefficient(0.25f * tuning_.blend_ms);
    VisemeWeights out{};
    float total = 0;
    for (size_t i = 1; i < 15; ++i) {
        float x = target[i];
        if (x >= held_[i]) {
            held_[i] = x;
            hold_left_[i] = hold_frames;
        } else if (hold_left_[i] > 0) {
            --hold_left_[i];
            x = held_[i];
        } else {
            held_[i] = x;
        }
        const float c = follow_[i] < x ? attack : is_vowel(i) ? vowel_release : consonant_release;
        follow_[i] += (x - follow_[i]) * c;
        blend_first_[i] += (follow_[i] - blend_first_[i]) * blend;
        blend_second_[i] += (blend_first_[i] - blend_second_[i]) * blend;
        out[i] = blend_second_[i] < smallest_output ? 0.0f : blend_second_[i];
        total += out[i];
    }
    if (total > 1) {
        for (size_t i = 1; i < 15; ++i) {
            out[i] /= total;
        }
        total = 1;
    }
    out[0] = std::max(1 - total, 0.0f);

    const float rise = laughter_input > laughter_ ? laughter_rise : laughter_fall;
    const float next = laughter_ + (laughter_input - laughter_) * rise;
    laughter_ = laughter_input < 0.01f && next < 0.01f ? 0.0f : next;

    size_t dominant = 1;
    for (size_t i = 2; i < 15; ++i) {
        if (probabilities_[i] >= probabilities_[dominant]) {
            dominant = i;
        }
    }
    meter_ = EngineMeter{level, gate_open_, gate_open_ && (dominant == 1 || dominant >= 8), 0, 0};
    return out;
}

VowelWeights PhoneticEngine::process_vowels(std::span<const float> block) {
    return fold_visemes_to_vowels(process_visemes(block));
}

void PhoneticEngine::reset_state() {
    reset_phonetic_features(features_);
    reset_network(network_);
    initial_state();
}

void PhoneticEngine::set_bleed_floor(float level_db) {
    bleed_floor_ = std::isnan(level_db) ? -std::numeric_limits<float>::infinity() : level_db;
}

void PhoneticEngine::set_calibration(const std::optional<Calibration>& calibration) {
    seed_band_means(features_, calibration, network_.default_band_means);
}

void PhoneticEngine::set_tuning(const Tuning& tuning) {
    tuning_ = effective_tuning(tuning);
    features_.gain = std::pow(10.0f, tuning_.gain_db / 20);
    features_.gate_db = tuning_.gate_db;
}

void PhoneticEngine::carry_over_from(const LipSyncEngine& old_engine) {
    const auto* old = dynamic_cast<const PhoneticEngine*>(&old_engine);
    if (!old) {
        return;
    }
    const PhoneticFeatures& from = old->features_;
    features_.front.history = from.front.history;
    features_.front.window = from.front.window;
    features_.front.new_samples = from.front.new_samples;
    features_.band_means = from.band_means;
    features_.heard_frames = from.heard_frames;
    features_.peak_db = from.peak_db;
    if (old->stacked_ == stacked_ && !old->needs_fill_) {
        history_ = old->history_;
        current_ = old->current_;
        needs_fill_ = false;
    }
    warm_up_pending_ = true;
    gate_open_ = old->gate_open_;
    hold_count_ = old->hold_count_;
    quiet_frames_ = old->quiet_frames_;
    silent_ = old->silent_;
    probabilities_ = old->probabilities_;
    held_ = old->held_;
    hold_left_ = old->hold_left_;
    follow_ = old->follow_;
    blend_first_ = old->blend_first_;
    blend_second_ = old->blend_second_;
    laughter_ = old->laughter_;
    meter_ = old->meter_;
}

}  // namespace tandra::avatar
