#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/engine/mixer.h"
#include "base/uuid.h"

namespace tandra::audio {

namespace {

bool wanted_by(const std::vector<KeyedTap>& taps, const std::string& id) {
    return std::any_of(taps.begin(), taps.end(),
                       [&](const KeyedTap& tap) { return tap.source == id; });
}

bool is_tap_member(const MixerState& state, const std::string& id) {
    return std::find(state.tap_members.begin(), state.tap_members.end(), id) !=
           state.tap_members.end();
}

std::optional<float> to_db(float value) {
    if (value > 1e-9f) {
        return 20.0f * std::log10(value);
    }
    return std::nullopt;
}

// The raw block of the first source, before `self` and then after it, whose id spells the key.
const Block* find_sidechain(const MixerState& state, std::size_t self,
                            const std::array<uint8_t, 16>& key) {
    for (std::size_t pass = 0; pass < 2; ++pass) {
        const std::size_t from = pass == 0 ? 0 : self + 1;
        const std::size_t to = pass == 0 ? self : state.sources.size();
        for (std::size_t i = from; i < to; ++i) {
            std::optional<Uuid> id = parse_uuid_opt(state.sources[i].plan.id);
            if (id && id->bytes == key) {
                return &state.sources[i].raw;
            }
        }
    }
    return nullptr;
}

SplitState* find_split(MixerState& state, const std::string& source) {
    for (SplitState& split : state.splits) {
        if (split.source == source) {
            return &split;
        }
    }
    return nullptr;
}

}  // namespace

void start_on_air_fade(MixerSource& source) {
    const float target = source.plan.on_air ? source.plan.on_air_level : 0.0f;
    source.fade_start = source.on_air_gain;
    const double frames = std::round(std::fabs(source.on_air_gain - target) *
                                     std::max<uint32_t>(source.plan.on_air_fade_ms, 30) * 48.0);
    source.fade_length = frames >= 1.8e19 ? ~uint64_t{0} : static_cast<uint64_t>(frames);
    source.fade_remaining = source.fade_length;
}

void process_source(MixerState& state, std::size_t which, std::chrono::nanoseconds time) {
    MixerSource& source = state.sources[which];
    const InputPlan& plan = source.plan;
    AudioShared& shared = state.shared;

    // 1. Input block. Split rows take their parent's stems; without a running splitter they are
    // silent.
    std::shared_ptr<Block> working = state.pool.take();
    Block& block = *working;
    // A split row's splitter, when it delivered this period; its mode decides where the row goes.
    const SplitState* row_split = nullptr;
    uint64_t vod_latency = 0;
    if (!source.split_row) {
        block = source.raw;
    } else if (const auto* row = std::get_if<input_kind::SplitRow>(&plan.kind)) {
        const SplitState* parent = find_split(state, row->parent_id);
        if (parent && parent->last_produced == state.index && parent->mode != 2) {
            if (row->stem < parent->stems.size()) {
                block = parent->stems[row->stem];
            }
            row_split = parent;
            vod_latency = split_total_delay(*parent);
        }
    }
    const bool vod_row = row_split && row_split->mode == 1;

    // 2. Clean copy.
    if (wanted_by(shared.clean_taps, plan.id)) {
        std::shared_ptr<Block> copy = state.pool.take();
        *copy = block;
        state.clean.push_back({&plan.id, std::move(copy)});
    }

    // 3. Voice taps: a mono copy of the clean block.
    for (VoiceTap& tap : shared.voice_taps) {
        if (tap.source != plan.id) {
            continue;
        }
        const bool silent =
            plan.muted || plan.monitor == MonitorMode::HeadphonesOnly || !(plan.gain > 0.0f);
        tap.status->silent.store(silent ? 1 : 0, std::memory_order_relaxed);
        if (source.ring.valid()) {
            tap.status->has_input.store(1, std::memory_order_relaxed);
        }
        if (tap.ring.free_room(period_frames) >= period_frames) {
            std::array<float, period_frames> mono;
            for (std::size_t k = 0; k < period_frames; ++k) {
                mono[k] = 0.5f * (block[2 * k] + block[2 * k + 1]);
            }
            tap.ring.write(mono);
        }
        tap.status->periods.fetch_add(1, std::memory_order_relaxed);
    }

    // 4. Idle rule: a source that lost its ring long enough ago stops being mixed.
    const uint32_t delay_ms = std::min<uint32_t>(plan.sync_delay_ms, 2000);
    const bool idle = !source.ring.valid() && !source.split_row &&
                      source.periods_without_ring >= delay_ms / 10 + 201;

    if (!idle) {
        // 5. Sync offset.
        const std::size_t delay = static_cast<std::size_t>(delay_ms) * 48;
        source.delay.resize(delay);
        if (delay != 0) {
            for (std::size_t k = 0; k < period_frames; ++k) {
                const std::array<float, 2> out =
                    source.delay.push_pop({block[2 * k], block[2 * k + 1]});
                block[2 * k] = out[0];
                block[2 * k + 1] = out[1];
            }
        }
        // 6. Filters, with their sidechains.
        const std::size_t n = std::min(plan.filters.size(), source.chain.size());
        for (std::size_t i = 0; i < n; ++i) {
            const FilterEntry& entry = plan.filters[i];
            const Block* sidechain = nullptr;
            if (entry.kind == "compressor" && entry.sidechain_on) {
                sidechain = find_sidechain(state, which, entry.sidechain_id);
            }
            run_filter_checked(*source.chain[i], block, source.mono_input, sidechain);
        }
    }

    // 7. Gain reduction and latency.
    source.gain_reduction = 0.0f;
    source.latency = 0;
    for (const std::unique_ptr<RuntimeFilter>& filter : source.chain) {
        if (std::optional<float> reduction = filter->gain_reduction_db()) {
            source.gain_reduction += -*reduction;
        }
        if (std::optional<float> gain = filter->limiter_gain()) {
            source.gain_reduction += -20.0f * std::log10(std::max(*gain, 1e-20f));
            source.latency += 240;
        }
    }

    // 8. Splitter: in mode 0 its first stem replaces the block, in mode 1 it is the VOD copy.
    std::shared_ptr<Block> vod_copy;
    if (SplitState* split = find_split(state, plan.id); split && split->mode != 2) {
        source.split_misses = split->misses;
        if (split->mode == 0) {
            source.latency += split_total_delay(*split);
        }
        if (!idle) {
            feed_splitter(*split, block, time, state.index);
            if (split->mode == 0) {
                block = split->stems[0];
            } else {
                vod_copy = state.pool.take();
                *vod_copy = split->stems[0];
                vod_latency = split_total_delay(*split);
            }
        }
    }

    // 9 to 11. Analysis, filtered and on-air copies: silence while muted.
    for (auto& [id, analyser] : shared.analysers) {
        if (id == plan.id) {
            static const Block silence{};
            analyser->analyse(plan.muted ? silence : block, period_frames, time);
        }
    }
    if (wanted_by(shared.filtered_taps, plan.id)) {
        std::shared_ptr<Block> copy = state.pool.take();
        if (!plan.muted) {
            *copy = block;
        }
        state.filtered.push_back({&plan.id, std::move(copy)});
    }
    std::shared_ptr<Block> on_air_copy;
    if (wanted_by(shared.on_air_taps, plan.id)) {
        on_air_copy = state.pool.take();
        if (!plan.muted) {
            *on_air_copy = block;
        }
    }

    // 12. Fader, pan and mono, measuring peak and power as the samples pass.
    std::array<float, 4> meter{};  // left peak, right peak, left and right sums of squares
    if (!idle) {
        const float level = plan.muted ? 0.0f : std::max(plan.gain, 0.0f);
        const float p = std::clamp(plan.pan, 0.0f, 1.0f);
        const float left_gain = std::min(1.0f, 2.0f * (1.0f - p)) * level;
        const float right_gain = std::min(1.0f, 2.0f * p) * level;
        for (std::size_t k = 0; k < period_frames; ++k) {
            float left = block[2 * k];
            float right = block[2 * k + 1];
            if (plan.mono) {
                left = right = 0.5f * (left + right);
            }
            left *= left_gain;
            right *= right_gain;
            block[2 * k] = left;
            block[2 * k + 1] = right;
            if (vod_copy) {
                float& vod_left = (*vod_copy)[2 * k];
                float& vod_right = (*vod_copy)[2 * k + 1];
                if (plan.mono) {
                    vod_left = vod_right = 0.5f * (vod_left + vod_right);
                }
                vod_left *= left_gain;
                vod_right *= right_gain;
            }
            meter[0] = std::max(meter[0], std::fabs(left));  // a NaN never wins std::max
            meter[1] = std::max(meter[1], std::fabs(right));
            meter[2] += left * left;
            meter[3] += right * right;
        }
    } else {
        block.fill(0.0f);
    }

    // 13. On-air fade gains for each frame.
    std::array<float, period_frames> fade;
    const float target = plan.on_air ? plan.on_air_level : 0.0f;
    for (std::size_t k = 0; k < period_frames; ++k) {
        if (source.fade_remaining > 0) {
            --source.fade_remaining;
            fade[k] = target + (source.fade_start - target) *
                                   static_cast<float>(static_cast<double>(source.fade_remaining) /
                                                      static_cast<double>(source.fade_length));
        } else {
            fade[k] = target;
        }
    }
    source.on_air_gain = fade[period_frames - 1];
    auto apply_fade = [&](Block& target_block) {
        for (std::size_t k = 0; k < period_frames; ++k) {
            target_block[2 * k] *= fade[k];
            target_block[2 * k + 1] *= fade[k];
        }
    };

    // 14. Monitor sends; a row of a VOD-only splitter is never heard.
    if (!idle && !vod_row) {
        const std::array<float, 4> sends =
            plan.bus_sends_set
                ? plan.bus_sends
                : std::array<float, 4>{plan.monitor != MonitorMode::Off ? 1.0f : 0.0f, 0, 0, 0};
        if (plan.monitor_follows_air) {
            apply_fade(block);
            mix_into_monitor_buses(state.buses, block, sends);
        } else {
            mix_into_monitor_buses(state.buses, block, sends);
            apply_fade(block);
        }
    }

    // 15. On-air copy out.
    if (on_air_copy) {
        apply_fade(*on_air_copy);
        state.on_air.push_back({&plan.id, std::move(on_air_copy)});
    }

    // 16. Source-tap copies of the faded block, or of the VOD copy, which goes into the VOD
    // mix with its latency too.
    if (vod_row) {
        apply_fade(block);  // step 14 skipped it, and with it the fade
    }
    if (plan.monitor != MonitorMode::HeadphonesOnly && is_tap_member(state, plan.id)) {
        if (vod_copy) {
            apply_fade(*vod_copy);
            state.members.push_back({&plan.id, vod_copy});
            state.vod.push_back({&plan.id, vod_copy, vod_latency});
        } else if (vod_row) {
            state.members.push_back({&plan.id, working});
            state.vod.push_back({&plan.id, working, vod_latency});
        } else {
            state.members.push_back({&plan.id, working});
        }
    }

    // 17. Tracks, and those that lack this source's sound while it is heard on air.
    if (!idle) {
        const uint32_t mask =
            plan.monitor == MonitorMode::HeadphonesOnly || vod_row ? 0 : plan.tracks;
        if (source.filled && plan.on_air && !plan.muted && plan.gain > 0.0f) {
            state.filled_tracks |= mask;
        }
        for (std::size_t t = 0; t < 6; ++t) {
            if (mask & (1u << t)) {
                Block& track = state.tracks[t];
                for (std::size_t i = 0; i < block_samples; ++i) {
                    track[i] += block[i];
                }
            }
        }
    }

    // 18. Meters over the last five periods.
    source.meter_window[source.meter_next] = meter;
    source.meter_next = (source.meter_next + 1) % source.meter_window.size();
    source.meter_entries = std::min(source.meter_entries + 1, source.meter_window.size());
    std::array<float, 2> peak{};
    std::array<double, 2> power{};
    for (std::size_t e = 0; e < source.meter_entries; ++e) {
        const std::array<float, 4>& entry = source.meter_window[e];
        peak[0] = std::max(peak[0], entry[0]);
        peak[1] = std::max(peak[1], entry[1]);
        power[0] += entry[2];
        power[1] += entry[3];
    }

    // 19. Levels record.
    // The records of earlier periods are reused so their texts keep their storage.
    if (state.levels_used == state.levels.size()) {
        state.levels.emplace_back();
    }
    SourceLevels& levels = state.levels[state.levels_used++];
    levels.source.assign(plan.id);
    if (source.status_text) {
        levels.error.emplace().assign(*source.status_text);
    } else {
        levels.error.reset();
    }
    const double samples = static_cast<double>(source.meter_entries * period_frames);
    for (std::size_t c = 0; c < 2; ++c) {
        levels.peak_db[c] = to_db(peak[c]);
        levels.rms_db[c] = to_db(static_cast<float>(std::sqrt(power[c] / samples)));
    }
    levels.latency = source.latency;
    levels.split_misses = source.split_misses;
    levels.underruns = source.underruns;
    levels.gain_reduction = source.gain_reduction;
    levels.state = source.status;
}

}  // namespace tandra::audio
