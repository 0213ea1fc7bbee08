#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/engine/mixer_source.h"
#include "model/devices/device_identity.h"

namespace tandra::audio {

namespace {

SourceStatus initial_status(const InputKind& kind, std::optional<std::string>& text) {
    switch (kind.index()) {
        case 1: {
            const DeviceIdentity& identity = std::get<input_kind::Identity>(kind).identity;
            text = "Waiting for " + std::string(identity_label(identity));
            return SourceStatus::Waiting;
        }
        case 2:
            text = "waiting for " + std::get<input_kind::Application>(kind).identity.name;
            return SourceStatus::Waiting;
        case 3:
            text = "waiting for " +
                   describe_application_rule(std::get<input_kind::ApplicationList>(kind).rule);
            return SourceStatus::Waiting;
        case 6:
            text = std::get<input_kind::CaptureProblem>(kind).reason;
            return SourceStatus::Unavailable;
        default:
            return SourceStatus::Ok;
    }
}

uint32_t clamp_rate(uint32_t rate) {
    return std::clamp<uint32_t>(rate, 1, max_input_rate);
}

void restart_buffering(MixerSource& source) {
    source.position = 0.0;
    source.history = {};
    source.delay.clear();
    source.primed = false;
    source.minimum_fill = no_fill;
    source.fill = 0;
    source.arrival_peak = 0;
    source.arrival_peak_of_window = 0;
    source.window_periods = 0;
    source.dry = false;
}

// Frames held that are due: what the ring holds less what its producer handed over ahead.
uint64_t due_frames(RingReader& ring, uint64_t channels) {
    const uint64_t held = ring.readable();
    return (held - ring.ahead()) / channels;
}

// A device streams on without pauses of its own, and a producer that hands its sound over ahead
// says when it rests: a ring either lets run dry is sound that came too late.
bool continuous_kind(const InputKind& kind) {
    if (const auto* pushed = std::get_if<input_kind::Pushed>(&kind)) {
        return pushed->ahead_ms > 0;
    }
    return std::holds_alternative<input_kind::Device>(kind) ||
           std::holds_alternative<input_kind::Identity>(kind);
}

bool reads_ahead_kind(const InputKind& kind) {
    const auto* pushed = std::get_if<input_kind::Pushed>(&kind);
    return pushed && pushed->ahead_ms > 0;
}

// The periods of due sound held back before a fresh ring plays: none for a producer whose sound
// waits ahead, four for other pushed sound, one for a device.
uint64_t first_lead(const MixerSource& source) {
    return source.reads_ahead ? 0 : source.pushed ? 4 : 1;
}

// What the producer's arrivals vary beyond a period; nothing for a producer whose sound waits
// ahead, which covers it.
uint64_t arrival_jitter(const MixerSource& source, uint64_t per_period) {
    return !source.reads_ahead && source.arrival_peak > per_period
               ? source.arrival_peak - per_period
               : 0;
}

float finite_or_zero(float sample) {
    return std::isfinite(sample) ? sample : 0.0f;
}

}  // namespace

MixerSource make_mixer_source(MixerInput input) {
    MixerSource source;
    source.plan = std::move(input.plan);
    source.generation = input.generation;
    source.pushed = std::holds_alternative<input_kind::Pushed>(source.plan.kind);
    source.split_row = std::holds_alternative<input_kind::SplitRow>(source.plan.kind);
    source.continuous = continuous_kind(source.plan.kind);
    source.reads_ahead = reads_ahead_kind(source.plan.kind);
    source.status = initial_status(source.plan.kind, source.status_text);
    source.on_air_gain = source.plan.on_air ? source.plan.on_air_level : 0.0f;
    source.lead = first_lead(source);
    if (input.chain) {
        source.chain = std::move(*input.chain);
    }
    if (input.ring) {
        install_ring(source, std::move(input.ring->reader), nullptr, input.ring->rate,
                     input.ring->channels);
    }
    return source;
}

void install_ring(MixerSource& source, RingReader reader,
                  std::shared_ptr<std::atomic<uint32_t>> rate_cell, uint32_t rate,
                  uint16_t channels) {
    source.ring = std::move(reader);
    source.rate_cell = std::move(rate_cell);
    source.rate =
        clamp_rate(source.rate_cell ? source.rate_cell->load(std::memory_order_relaxed) : rate);
    source.channels = std::clamp<uint16_t>(channels, 1, max_input_channels);
    source.mono_input = source.channels == 1;
    restart_buffering(source);
    source.lead = first_lead(source);
}

void apply_attachment(MixerSource& source, RingAttachment attachment) {
    if (attachment.status == SourceStatus::Ok) {
        install_ring(source, std::move(attachment.reader), std::move(attachment.rate_cell),
                     attachment.rate, attachment.channels);
        source.status = SourceStatus::Ok;
        source.status_text.reset();
        return;
    }
    source.ring.reset();
    source.rate_cell.reset();
    source.status = attachment.status;
    source.status_text = std::move(attachment.text);
}

void read_source_block(MixerSource& source, std::span<float> scratch) {
    Block& out = source.raw;
    source.filled = false;
    if (!source.ring.valid()) {
        out.fill(0.0f);
        if (source.split_row) {
            source.periods_without_ring = 0;
        } else if (source.periods_without_ring < std::numeric_limits<uint32_t>::max()) {
            ++source.periods_without_ring;
        }
        return;
    }
    source.periods_without_ring = 0;
    RingReader& ring = source.ring;
    const uint64_t channels = source.channels;

    if (source.rate_cell) {
        const uint32_t now_rate = clamp_rate(source.rate_cell->load(std::memory_order_relaxed));
        if (now_rate != source.rate) {
            const uint64_t held = ring.readable();
            ring.consume(held - held % channels);
            source.rate = now_rate;
            restart_buffering(source);
            source.lead = std::min<uint64_t>(first_lead(source), 1);
        }
    }
    if (ring.take_cut()) {
        // What the producer handed over before its cut is gone: what follows primes afresh, and
        // the wait for it is no gap.
        source.primed = false;
        source.dry = false;
        source.fill = 0;
    }

    const double ratio = static_cast<double>(source.rate) / mixer_rate;
    const double wanted = std::floor(source.position + period_frames * ratio);
    uint64_t need = wanted <= 0.0 ? 0 : static_cast<uint64_t>(wanted);
    need = std::clamp<uint64_t>(need, 1, max_read_frames);
    const uint64_t per_period = source.rate / 100;

    if (source.window_periods >= 100) {
        if (source.minimum_fill != no_fill) {
            const uint64_t excess = arrival_jitter(source, per_period);
            // What stood due all the window long plays that late: a producer whose sound waits
            // ahead keeps none of it, others a period more than their lead.
            const uint64_t keep =
                source.reads_ahead ? 0 : excess + per_period * (source.lead + 1);
            if (source.minimum_fill > std::max(2 * keep, per_period)) {
                const uint64_t held_frames = due_frames(ring, channels);
                const uint64_t drop = std::min(held_frames, source.minimum_fill - keep);
                ring.consume(drop * channels);
                source.fill = held_frames - drop;
            }
        }
        source.window_periods = 0;
        source.minimum_fill = no_fill;
        source.arrival_peak = source.arrival_peak_of_window;
        source.arrival_peak_of_window = 0;
    }

    // The jitter buffer counts only what is due; what the producer handed over ahead of its time
    // stands in for a late producer and is otherwise left alone.
    const uint64_t readable = ring.readable() / channels;
    const uint64_t held = readable - ring.ahead() / channels;
    const bool resting = ring.producer_resting();
    const uint64_t arrival = held > source.fill ? held - source.fill : 0;
    source.arrival_peak_of_window = std::max(source.arrival_peak_of_window, arrival);
    source.arrival_peak = std::max(source.arrival_peak, arrival);

    if (!source.primed) {
        // The room for what is due: a ring full of a burst that came due late primes.
        const uint64_t room = ring.capacity() / channels - (readable - held);
        const uint64_t spare = room > need ? room - need : 0;
        const uint64_t jitter = arrival_jitter(source, per_period);
        const uint64_t threshold =
            need + std::min(spare * 3 / 5, per_period * source.lead + jitter);
        if (held < threshold) {
            out.fill(0.0f);
            source.fill = held;
            source.dry = source.dry && !resting;
            source.filled = source.dry;
            return;
        }
        source.primed = true;
        source.dry = false;
        if (source.reads_ahead && held > need) {
            // Sound that came due before the mixer read it (a ring picked up late, a producer
            // that stalled) is late already: the first read plays what is due now.
            ring.consume((held - need) * channels);
        }
    }

    if (held < need && (resting || readable < need)) {
        out.fill(0.0f);
        source.fill = held;
        source.primed = false;
        // A producer at rest meant the silence.
        if (!resting) {
            ++source.underruns;
            // Due sound held back covers a late producer; one whose sound waits ahead ran past
            // all of it, and holding more back would only put its sound behind its pictures.
            if (!source.reads_ahead) {
                source.lead = std::min<uint64_t>(source.lead + 1, source.pushed ? 16 : 8);
            }
            source.dry = source.continuous;
            source.filled = source.dry;
        }
        return;
    }

    const std::span<float> frames = scratch.first(need * channels);
    ring.copy(0, frames);
    // Only the first two channels are heard; a mono ring feeds both sides.
    auto frame = [&](uint64_t j) -> std::array<float, 2> {
        const float left = finite_or_zero(frames[j * channels]);
        const float right = channels > 1 ? finite_or_zero(frames[j * channels + 1]) : left;
        return {left, right};
    };
    if (ratio == 1.0 && source.position == 0.0 && need == period_frames) {
        // At the mixer's own rate every output frame falls on an input frame: the
        // interpolation is the previous frame exactly, so it is copied.
        out[0] = source.history[0];
        out[1] = source.history[1];
        for (std::size_t k = 1; k < period_frames; ++k) {
            const std::array<float, 2> a = frame(k - 1);
            out[2 * k] = a[0];
            out[2 * k + 1] = a[1];
        }
        source.history = frame(need - 1);
        ring.consume(need * channels);
        source.fill = due_frames(ring, channels);
        source.minimum_fill = std::min(source.minimum_fill, source.fill);
        ++source.window_periods;
        return;
    }
    double p = source.position;
    for (std::size_t k = 0; k < period_frames; ++k) {
        const double floor_p = std::max(std::floor(p), 0.0);
        const uint64_t i = static_cast<uint64_t>(floor_p);
        const std::array<float, 2> a = i == 0 ? source.history : frame(i - 1);
        const std::array<float, 2> b = frame(std::min(i, need - 1));
        const float t = static_cast<float>(p - floor_p);
        out[2 * k] = a[0] + (b[0] - a[0]) * t;
        out[2 * k + 1] = a[1] + (b[1] - a[1]) * t;
        p += ratio;
    }
    source.history = frame(need - 1);
    source.position = p - static_cast<double>(need);
    ring.consume(need * channels);
    source.fill = due_frames(ring, channels);
    source.minimum_fill = std::min(source.minimum_fill, source.fill);
    ++source.window_periods;
}

}  // namespace tandra::audio
