#include "audio/engine/mixer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "audio/filters/filter_plan.h"
#include "base/fatal.h"

namespace tandra::audio {

namespace {

using std::chrono::nanoseconds;
constexpr nanoseconds period_length = mix_period_length;

// Blocks the pool keeps: per source a working block and three tap copies, and the tracks.
constexpr std::size_t pool_blocks = 256;

bool listed(const MixerInputList& list, const MixerSource& source) {
    return std::any_of(list.begin(), list.end(), [&](const MixerInput& input) {
        return input.plan.id == source.plan.id && input.generation == source.generation;
    });
}

void merge_inputs(MixerState& state, MixerInputList& list) {
    // Sources the list no longer names with their generation leave, keeping the others' order.
    for (std::size_t i = 0; i < state.sources.size();) {
        if (listed(list, state.sources[i])) {
            ++i;
            continue;
        }
        state.retired.sources.push_back(std::move(state.sources[i]));
        state.sources.erase(state.sources.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (MixerInput& input : list) {
        auto found = std::find_if(state.sources.begin(), state.sources.end(),
                                  [&](const MixerSource& s) { return s.plan.id == input.plan.id; });
        if (found == state.sources.end()) {
            state.sources.push_back(make_mixer_source(std::move(input)));
            continue;
        }
        MixerSource& source = *found;
        if (input.chain) {
            merge_filter_chain(source.chain, *input.chain);
            state.retired.chains.push_back(std::move(source.chain));
            source.chain = std::move(*input.chain);
        }
        const bool fade_changed = source.plan.on_air != input.plan.on_air ||
                                  source.plan.on_air_fade_ms != input.plan.on_air_fade_ms ||
                                  source.plan.on_air_level != input.plan.on_air_level;
        std::swap(source.plan, input.plan);  // the old plan leaves with the spent list
        if (fade_changed) {
            start_on_air_fade(source);
        }
        if (input.ring) {
            install_ring(source, std::move(input.ring->reader), nullptr, input.ring->rate,
                         input.ring->channels);
        }
    }
    state.retired.lists.push_back(std::move(list));
}

void pick_up_rings(MixerState& state, RingRegistry& registry) {
    std::lock_guard lock(registry.mutex);
    if (registry.attachments.empty()) {
        return;
    }
    for (MixerSource& source : state.sources) {
        auto found = registry.attachments.find(source.plan.id);
        if (found == registry.attachments.end() || found->second.first != source.generation) {
            continue;
        }
        RingAttachment attachment = std::move(found->second.second);
        registry.attachments.erase(found);
        apply_attachment(source, std::move(attachment));
    }
}

// Offers each tap its source's block, or silence; drops taps whose receiver is gone.
void send_to_keyed_taps(std::vector<KeyedTap>& taps, const std::vector<KeyedBlock>& blocks,
                        uint64_t period, nanoseconds time, const SharedBlock& silence) {
    std::erase_if(taps, [&](const KeyedTap& tap) {
        SharedBlock block = silence;
        for (const KeyedBlock& keyed : blocks) {
            if (*keyed.source == tap.source) {
                block = keyed.block;
                break;
            }
        }
        auto sent = tap.sender.try_send(TapBlock{period, std::move(block), time});
        return !sent && sent.error().kind == SendErrorKind::Closed;
    });
}

template <typename Tap>
bool offer(const Tap& tap, TapBlock message) {
    auto sent = tap.sender.try_send(std::move(message));
    return !sent && sent.error().kind == SendErrorKind::Closed;
}

void write_monitor_buses(MixerState& state) {
    AudioShared& shared = state.shared;
    std::lock_guard lock(shared.monitor_mutex);
    for (std::size_t bus = 0; bus < 4; ++bus) {
        MonitorBus& monitor = shared.monitor[bus];
        if (!monitor.ring.valid()) {
            continue;
        }
        monitor.ring.refresh();
        const uint64_t room = monitor.ring.free_room(block_samples);
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(room, block_samples));
        std::array<float, block_samples> out;
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = std::clamp(state.buses[bus][i] * monitor.volume, -1.0f, 1.0f);
        }
        monitor.ring.write(std::span<const float>(out.data(), n));
        if (n < block_samples) {
            shared.monitor_counters[bus]->dropped_frames.fetch_add((block_samples - n) / 2,
                                                                   std::memory_order_relaxed);
        }
    }
}

}  // namespace

void retain_unfinished_cues(std::vector<Cue>& cues) {
    std::erase_if(cues, [](const Cue& cue) { return cue.position >= cue.samples->size() / 2; });
}

namespace {

void play_cues(MixerState& state) {
    AudioShared& shared = state.shared;
    std::unique_lock lock(shared.cues_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        return;  // a caller is adding a cue: they play from the next period
    }
    Block& bus = state.buses[0];
    for (Cue& cue : shared.cues) {
        const uint64_t frames = cue.samples->size() / 2;
        for (std::size_t k = 0; k < period_frames && cue.position < frames; ++k) {
            float g = cue.gain;
            if (cue.state == 1) {
                if (cue.fade_left == 0) {
                    cue.position = frames;
                    break;
                }
                g = cue.gain * static_cast<float>(cue.fade_left) / 240.0f;
                --cue.fade_left;
            }
            bus[2 * k] += g * (*cue.samples)[2 * cue.position];
            bus[2 * k + 1] += g * (*cue.samples)[2 * cue.position + 1];
            ++cue.position;
        }
    }
    retain_unfinished_cues(shared.cues);
}

void update_lateness(AudioShared& shared, nanoseconds now, nanoseconds deadline) {
    const nanoseconds late = now > deadline ? now - deadline : nanoseconds::zero();
    if (late >= std::chrono::milliseconds(20)) {
        shared.late_periods.fetch_add(1, std::memory_order_relaxed);
    }
    const uint64_t late_us =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(late).count());
    uint64_t seen = shared.max_lateness_us.load(std::memory_order_relaxed);
    while (late_us > seen && !shared.max_lateness_us.compare_exchange_weak(
                                 seen, late_us, std::memory_order_relaxed)) {
    }
}

}  // namespace

MixerState::MixerState(AudioShared& shared_state, RingRegistry& engine_rings,
                       RingRegistry* app_rings, nanoseconds start_time)
    : shared(shared_state),
      rings(engine_rings),
      application_rings(app_rings),
      start(start_time),
      pool(pool_blocks),
      scratch(max_read_frames * max_input_channels) {
    sources.reserve(64);
    order.reserve(64);
    clean.reserve(64);
    filtered.reserve(64);
    on_air.reserve(64);
    members.reserve(64);
    levels.reserve(64);
}

nanoseconds period_deadline(const MixerState& state) {
    int64_t offset = 0;
    int64_t deadline = 0;
    if (__builtin_mul_overflow(static_cast<int64_t>(state.index), period_length.count(), &offset) ||
        __builtin_add_overflow(state.start.count(), offset, &deadline)) {
        fatal("mixer period time");
    }
    return nanoseconds(deadline);
}

nanoseconds period_start_time(nanoseconds start, uint64_t index) {
    const nanoseconds at = start + static_cast<int64_t>(index) * period_length - period_length;
    return at < nanoseconds::zero() ? start : at;
}

void mix_period(MixerState& state, std::vector<MixerInputList>& messages, nanoseconds now) {
    AudioShared& shared = state.shared;
    const uint64_t period = state.index;
    const nanoseconds time = period_start_time(state.start, period);

    // 1. Lateness.
    update_lateness(shared, now, period_deadline(state));

    // 2. Inputs: every waiting list, oldest first.
    for (MixerInputList& list : messages) {
        merge_inputs(state, list);
    }
    messages.clear();

    // 3. Split definitions, when a caller is not replacing them right now.
    {
        std::unique_lock lock(shared.splits_mutex, std::try_to_lock);
        if (lock.owns_lock() && shared.splits) {
            std::vector<SplitEntry> definitions = std::move(*shared.splits);
            shared.splits.reset();
            lock.unlock();
            std::vector<SplitState> old = std::move(state.splits);
            state.splits = rebuild_split_map(old, definitions);
            // What is left of the old map and the spent definitions are freed off this thread.
            state.retired.splits = std::move(old);
            state.retired.split_definitions = std::move(definitions);
        }
    }

    // 4. Rings handed over by the producers.
    pick_up_rings(state, state.rings);
    if (state.application_rings != nullptr) {
        pick_up_rings(state, *state.application_rings);
    }

    // 5. Fresh accumulators.
    for (Block& track : state.tracks) {
        track.fill(0.0f);
    }
    state.filled_tracks = 0;
    for (Block& bus : state.buses) {
        bus.fill(0.0f);
    }
    state.levels_used = 0;

    // 6. Source taps stay held until their blocks are sent.
    std::unique_lock source_taps(shared.source_taps_mutex);
    state.tap_members.clear();
    state.member_lists.resize(shared.source_taps.size());
    for (std::size_t t = 0; t < shared.source_taps.size(); ++t) {
        TapSources& members = *shared.source_taps[t].members;
        std::lock_guard members_lock(members.mutex);
        state.member_lists[t].assign(members.ids.begin(), members.ids.end());
        state.tap_members.insert(state.tap_members.end(), members.ids.begin(), members.ids.end());
    }

    {
        // 7. The per-source consumers, held together while the sources run.
        std::unique_lock analysis(shared.analysis_mutex);
        std::unique_lock voice(shared.voice_taps_mutex);
        std::unique_lock clean(shared.clean_taps_mutex);
        std::unique_lock filtered(shared.filtered_taps_mutex);
        std::unique_lock on_air(shared.on_air_taps_mutex);
        state.clean.clear();
        state.filtered.clear();
        state.on_air.clear();
        state.members.clear();
        state.vod.clear();
        std::erase_if(shared.voice_taps,
                      [](const VoiceTap& tap) { return !tap.ring.ring()->reader_alive(); });
        for (VoiceTap& tap : shared.voice_taps) {
            tap.status->has_input.store(0, std::memory_order_relaxed);
        }

        // 8. Every source's block.
        for (MixerSource& source : state.sources) {
            read_source_block(source, state.scratch);
        }

        // 9. Ordinary sources first, split rows last.
        state.order.clear();
        for (std::size_t i = 0; i < state.sources.size(); ++i) {
            if (!state.sources[i].split_row) {
                state.order.push_back(i);
            }
        }
        for (std::size_t i = 0; i < state.sources.size(); ++i) {
            if (state.sources[i].split_row) {
                state.order.push_back(i);
            }
        }
        for (std::size_t i : state.order) {
            process_source(state, i, time);
        }

        // 10. Clean, filtered and on-air taps.
        analysis.unlock();
        voice.unlock();
        for (auto [taps, blocks, lock] :
             {std::tuple{&shared.clean_taps, &state.clean, &clean},
              std::tuple{&shared.filtered_taps, &state.filtered, &filtered},
              std::tuple{&shared.on_air_taps, &state.on_air, &on_air}}) {
            if (!taps->empty()) {
                const SharedBlock silence = state.pool.take();
                send_to_keyed_taps(*taps, *blocks, period, time, silence);
            }
            lock->unlock();
        }
    }

    // 11. Levels.
    state.levels.resize(state.levels_used);
    {
        std::lock_guard lock(shared.levels_mutex);
        std::swap(shared.levels, state.levels);
    }

    // 12, 13. Cues into bus 1, then the buses to their devices.
    play_cues(state);
    write_monitor_buses(state);

    // 14. Mix taps hear track 1.
    {
        std::lock_guard lock(shared.mix_taps_mutex);
        if (!shared.mix_taps.empty()) {
            const nanoseconds served = std::chrono::duration_cast<nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
            for (const std::shared_ptr<MixTap>& tap : shared.mix_taps) {
                tap->take(state.tracks[0], served);
            }
        }
    }

    // 15. Track taps.
    {
        std::lock_guard lock(shared.taps_mutex);
        if (!shared.taps.empty()) {
            std::array<SharedBlock, 6> tracks;
            for (std::size_t t = 0; t < 6; ++t) {
                std::shared_ptr<Block> block = state.pool.take();
                *block = state.tracks[t];
                tracks[t] = std::move(block);
            }
            std::erase_if(shared.taps, [&](const TrackTap& tap) {
                const uint32_t track = std::min<uint32_t>(tap.track, 5);
                return offer(tap, TapBlock{period, tracks[track], time,
                                           (state.filled_tracks >> track & 1u) != 0});
            });
        }
    }

    // 16, 17. Source taps: the sum of their members' blocks; the VOD taps share one VOD mix.
    std::size_t index = 0;
    SharedBlock vod_mix;
    std::chrono::nanoseconds vod_time = time;
    std::erase_if(shared.source_taps, [&](const SourceTap& tap) {
        const std::vector<std::string>& members = state.member_lists[index++];
        if (tap.members == shared.vod_sources) {
            if (!vod_mix) {
                vod_mix = make_vod_mix(state, members, vod_time);
            }
            return offer(tap, TapBlock{period, vod_mix, vod_time});
        }
        std::shared_ptr<Block> sum = state.pool.take();
        for (const KeyedBlock& keyed : state.members) {
            if (std::find(members.begin(), members.end(), *keyed.source) != members.end()) {
                for (std::size_t i = 0; i < block_samples; ++i) {
                    (*sum)[i] += (*keyed.block)[i];
                }
            }
        }
        return offer(tap, TapBlock{period, std::move(sum), time});
    });
    source_taps.unlock();

    // 18. Split figures every 50th period, when nobody is reading them.
    if (period % 50 == 0) {
        std::unique_lock lock(shared.split_stats_mutex, std::try_to_lock);
        if (lock.owns_lock()) {
            shared.split_stats.resize(state.splits.size());
            for (std::size_t i = 0; i < state.splits.size(); ++i) {
                const SplitState& split = state.splits[i];
                SplitStat& stat = shared.split_stats[i];
                stat.source.assign(split.source);
                stat.kind = split.kind;
                stat.periods_fed = split.periods_fed;
                stat.mode = split.mode;
                stat.misses = split.misses;
            }
        }
    }

    ++state.index;
}

}  // namespace tandra::audio
