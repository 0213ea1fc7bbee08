#pragma once
// The noise gate, compressor, expander, equaliser and limiter as they ran before they were made
// faster: frame by frame, every number worked out where it is used. Kept as the reference the
// running filters must match bit for bit.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "audio/engine/block.h"
#include "audio/engine/input_plan.h"
#include "audio/engine/interpolation_kernel.h"
#include "audio/filters/equalizer.h"

namespace tandra::audio::per_sample {

struct NoiseGate {
    explicit NoiseGate(const FilterEntry& entry) { retune(entry); }
    void retune(const FilterEntry& entry);
    void process(std::span<float, block_samples> block);
    void reset();

    float open_level = 0.0f;
    float close_level = 0.0f;
    float attack_step = 1.0f;
    float release_step = 1.0f;
    float level_decay = 0.0f;
    float hold_seconds = 0.0f;
    float gain = 0.0f;
    float level = 0.0f;
    float hold_timer = 0.0f;
    bool open = false;
};

// The compressor, or with `expander` the expander.
struct Dynamics {
    Dynamics(const FilterEntry& entry, bool expand) : expander(expand) { retune(entry); }
    void retune(const FilterEntry& entry);
    void process(std::span<float, block_samples> block, const Block* sidechain);
    void reset();
    float gain_change_db(float level_db) const;

    float ratio = 4.0f;
    float threshold_db = -18.0f;
    float attack_coef = 0.0f;
    float release_coef = 0.0f;
    float makeup_gain = 1.0f;
    float knee_db = 0.0f;
    float mean_square = 0.0f;
    float envelope = 0.0f;
    float last_gain_db = 0.0f;
    bool expander = false;
    bool rms = false;
    float loud_edge = 0.0f;
    float quiet_edge = 0.0f;
};

// The three-band ("eq") or five-band ("parametric_eq") equaliser filter.
struct Eq {
    Eq(const FilterEntry& entry, bool parametric_eq) : parametric(parametric_eq) {
        retune(entry);
    }
    void retune(const FilterEntry& entry);
    void process(std::span<float, block_samples> block);
    void reset();

    bool parametric = false;
    Equalizer eq;
};

// The equaliser core as it was.
void process_eq(Equalizer& eq, std::span<float> samples, size_t frames);

struct Limiter {
    explicit Limiter(const FilterEntry& entry);
    void retune(const FilterEntry& entry);
    void process(std::span<float, block_samples> block);
    void reset();
    float incoming_peak(float left, float right, bool between_samples);

    static constexpr std::size_t look_ahead = 240;
    struct Peak {
        uint64_t frame = 0;
        float peak = 0.0f;
    };
    struct State {
        std::array<std::array<float, interpolation_phases>, interpolation_taps> phase_taps{};
        std::array<std::array<float, 2 * interpolation_taps>, 2> history{};
        std::size_t history_next = 0;
        float tap_bound = 1.0f;
        std::array<float, 2 * look_ahead> delay{};
        std::array<Peak, look_ahead + 2> window{};
        std::size_t window_head = 0;
        std::size_t window_count = 0;
        uint64_t frame_counter = 0;
        float ceiling = 1.0f;
        float release_coef = 0.0f;
        float gain = 1.0f;
        float reduction = 0.0f;
    };
    std::unique_ptr<State> state;
};

}  // namespace tandra::audio::per_sample
