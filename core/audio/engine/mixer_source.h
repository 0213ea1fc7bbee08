#pragma once
// One configured source as the mixer thread keeps it across periods, and the per-period read of
// its ring: one 480-frame block at 48000 Hz, resampled, primed and trimmed.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/engine/audio_shared.h"
#include "audio/engine/block.h"
#include "audio/engine/delay_line.h"
#include "audio/filters/filter_chain.h"
#include "audio/engine/input_plan.h"
#include "audio/engine/sample_ring.h"

namespace tandra::audio {

// A new ring for a pushed input, handed over with the input list.
struct RingHandover {
    RingReader reader;
    uint32_t rate = mixer_rate;
    uint16_t channels = 2;
};

// What the mixer receives for each input.
struct MixerInput {
    InputPlan plan;
    std::optional<FilterChain> chain;  // absent: keep the chain the mixer has
    uint64_t generation = 0;
    std::optional<RingHandover> ring;
};

using MixerInputList = std::vector<MixerInput>;

inline constexpr uint64_t no_fill = ~uint64_t{0};

struct MixerSource {
    InputPlan plan;
    uint64_t generation = 0;
    FilterChain chain;
    bool pushed = false;
    bool split_row = false;
    // Its producer never falls silent by itself (a device, or a producer that says when it rests):
    // when its ring runs dry, the silence stands in for sound that came too late.
    bool continuous = false;
    // Its producer hands its sound over ahead of its time (a media file read ahead): what waits
    // ahead stands in for a late producer, so what is due plays as it comes due, with no lead of
    // periods held back (they would put the sound that long behind the pictures shown with it).
    bool reads_ahead = false;

    // The input ring and the jitter buffer.
    RingReader ring;
    std::shared_ptr<std::atomic<uint32_t>> rate_cell;
    uint32_t rate = mixer_rate;
    uint16_t channels = 2;
    bool mono_input = false;
    double position = 0.0;
    std::array<float, 2> history{};
    Block raw{};
    uint64_t lead = 1;
    bool primed = false;
    uint64_t fill = 0;
    uint64_t minimum_fill = no_fill;
    uint64_t arrival_peak = 0;
    uint64_t arrival_peak_of_window = 0;
    uint32_t window_periods = 0;
    uint32_t periods_without_ring = 0;
    uint64_t underruns = 0;
    bool dry = false;     // a continuous source ran dry and has not primed again since
    bool filled = false;  // this period's block is silence standing in for its sound
    SourceStatus status = SourceStatus::Ok;
    std::optional<std::string> status_text;

    // The processing chain.
    DelayLine delay;
    float on_air_gain = 0.0f;
    float fade_start = 0.0f;
    uint64_t fade_length = 0;
    uint64_t fade_remaining = 0;
    std::array<std::array<float, 4>, 5> meter_window{};
    std::size_t meter_entries = 0;
    std::size_t meter_next = 0;
    uint64_t latency = 0;
    uint64_t split_misses = 0;
    float gain_reduction = 0.0f;
};

// A new source for an input it has not seen: status from the kind, on-air gain 1 or 0.
MixerSource make_mixer_source(MixerInput input);

// Starts reading a new ring: the jitter buffer starts over unprimed.
void install_ring(MixerSource& source, RingReader reader,
                  std::shared_ptr<std::atomic<uint32_t>> rate_cell, uint32_t rate,
                  uint16_t channels);

// Applies what a producer handed over: a ring (status ok) or a status without one.
void apply_attachment(MixerSource& source, RingAttachment attachment);

// Rates and channel counts the mixer accepts from producers; larger numbers are clamped so that
// nothing is ever sized from a value a device got wrong.
inline constexpr uint32_t max_input_rate = 768000;
inline constexpr uint16_t max_input_channels = 64;

// Input frames one read may need: the largest ratio, 480 frames, and one frame of carry.
inline constexpr std::size_t max_read_frames = (max_input_rate / mixer_rate) * period_frames + 2;

// Fills `source.raw` with this period's block; `scratch` holds at least max_read_frames x
// max_input_channels samples. Samples that are not finite come out as 0. The jitter buffer
// counts what is due; what the producer handed over ahead is read only when the due sound runs
// short while the producer does not rest, and a cut drops what came before it.
void read_source_block(MixerSource& source, std::span<float> scratch);

}  // namespace tandra::audio
