#include "output/sink/splice/pause_splice.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/saturate.h"
#include "base/saturating_to_int.h"

namespace tandra::output {

namespace {

// The pts when present, else the dts when present, else 0.
int64_t raw_time(const EncodedPacket& packet) {
    if (!packet.packet) {
        return 0;
    }
    if (packet.packet->pts != AV_NOPTS_VALUE) {
        return packet.packet->pts;
    }
    if (packet.packet->dts != AV_NOPTS_VALUE) {
        return packet.packet->dts;
    }
    return 0;
}

// The dts when present, else the pts when present, else 0: the order the packets come in.
int64_t decode_time(const EncodedPacket& packet) {
    if (packet.packet && packet.packet->dts != AV_NOPTS_VALUE) {
        return packet.packet->dts;
    }
    return raw_time(packet);
}

// Notes the rise from the track's latest packet to this one.
void observe(SpliceState& state, const EncodedPacket& packet) {
    const uint64_t p = packet.slot;
    const int64_t at = decode_time(packet);
    std::optional<int64_t>& last = state.last_seen[p];
    if (last && at > *last) {
        const int64_t rise = saturating_sub(at, *last);
        state.step[p] = state.step[p] > 0 ? std::min(state.step[p], rise) : rise;
    }
    if (!last || at > *last) {
        last = at;
    }
}

// How long the packet lasts: its own duration; the encoders give none for pictures, so then the
// track's step between packets, and before a second packet one unit (the video's time base is
// one over its frame rate: one picture).
int64_t length_of(const SpliceState& state, const EncodedPacket& packet) {
    if (packet.packet && packet.packet->duration > 0) {
        return packet.packet->duration;
    }
    const int64_t step = packet.slot < state.step.size() ? state.step[packet.slot] : 0;
    return step > 0 ? step : 1;
}

double seconds_of(int64_t ticks, PacketTimeBase base) {
    return static_cast<double>(base.num) * static_cast<double>(ticks) /
           static_cast<double>(std::max(base.den, 1));
}

template <typename T>
void grow(std::vector<T>& list, size_t size) {
    if (list.size() < size) {
        list.resize(size);
    }
}

template <typename T>
const T* entry(const std::vector<T>& list, uint64_t index) {
    return index < list.size() ? &list[index] : nullptr;
}

std::vector<EncodedPacket> one(EncodedPacket packet) {
    std::vector<EncodedPacket> out;
    out.push_back(std::move(packet));
    return out;
}

std::vector<EncodedPacket> emit_spliced(SpliceState& state, EncodedPacket packet) {
    const uint64_t p = packet.slot;
    const int64_t offset = state.offsets[p];
    if (packet.packet && offset != 0) {
        if (packet.packet->pts != AV_NOPTS_VALUE) {
            packet.packet->pts = saturating_sub(packet.packet->pts, offset);
        }
        if (packet.packet->dts != AV_NOPTS_VALUE) {
            packet.packet->dts = saturating_sub(packet.packet->dts, offset);
        }
    }
    const int64_t end = saturating_add(raw_time(packet), length_of(state, packet));
    std::optional<int64_t>& track_end = state.track_end[p];
    track_end = track_end ? std::max(*track_end, end) : end;
    return one(std::move(packet));
}

// The video's cut point in seconds, when it can be told yet.
std::optional<double> video_cut(const SpliceState& state, uint64_t v) {
    const std::optional<PacketTimeBase>* base = entry(state.time_bases, v);
    if (!base || !*base) {
        return std::nullopt;
    }
    if (state.pause_origin) {
        const int64_t offset = v < state.offsets.size() ? state.offsets[v] : 0;
        return seconds_of(saturating_sub(*state.pause_origin, offset), **base);
    }
    const std::optional<int64_t>* end = entry(state.track_end, v);
    if (end && *end) {
        return seconds_of(**end, **base);
    }
    return std::nullopt;
}

// The awaited keyframe has come: every track is shifted to continue at its last end.
std::vector<EncodedPacket> release(SpliceState& state, EncodedPacket key, uint64_t v,
                                   bool video_taken) {
    state.resuming = false;
    state.cut_seconds.reset();
    const int64_t raw = raw_time(key);
    if (state.track_end[v]) {
        state.offsets[v] = saturating_sub(raw, *state.track_end[v]);
    }
    const double shift = seconds_of(state.offsets[v], key.time_base);
    for (size_t k = 0; k < state.time_bases.size(); ++k) {
        if (k == v || !state.time_bases[k]) {
            continue;
        }
        const PacketTimeBase base = *state.time_bases[k];
        const double ticks = shift * static_cast<double>(base.den) /
                             static_cast<double>(std::max(base.num, 1));
        const int64_t shifted = saturating_to_int<int64_t>(std::round(ticks), 0);
        if (state.track_end[k]) {
            state.resume_at[k] = saturating_add(shifted, *state.track_end[k]);
        } else {
            state.offsets[k] = shifted;
        }
    }
    std::vector<EncodedPacket> out = emit_spliced(state, std::move(key));
    std::deque<EncodedPacket> waiting = std::exchange(state.queue, {});
    for (EncodedPacket& packet : waiting) {
        for (EncodedPacket& sent : splice_packet(state, std::move(packet), video_taken, v)) {
            out.push_back(std::move(sent));
        }
    }
    return out;
}

}  // namespace

std::vector<EncodedPacket> splice_packet(SpliceState& state, EncodedPacket packet,
                                         bool video_taken, uint64_t video_index) {
    const uint64_t p = packet.slot;
    grow(state.offsets, p + 1);
    grow(state.track_end, p + 1);
    grow(state.time_bases, p + 1);
    grow(state.resume_at, p + 1);
    grow(state.last_seen, p + 1);
    grow(state.step, p + 1);
    state.time_bases[p] = packet.time_base;
    observe(state, packet);

    const bool is_video = video_taken && p == video_index;
    const bool hold = state.discarding || state.resuming;
    const int64_t raw = raw_time(packet);

    if (is_video && hold && state.pause_origin && raw < *state.pause_origin) {
        return emit_spliced(state, std::move(packet));  // encoded before the pause
    }
    if (hold) {
        if (!state.cut_seconds && video_taken) {
            state.cut_seconds = video_cut(state, video_index);
        }
        if (state.cut_seconds && !is_video) {
            const double at = seconds_of(saturating_sub(raw, state.offsets[p]), packet.time_base);
            if (*state.cut_seconds - 1e-9 > at) {
                return emit_spliced(state, std::move(packet));  // before the video's cut
            }
        }
        if (state.discarding) {
            return {};
        }
        if (!is_video) {
            if (state.queue.size() >= splice_queue_limit) {
                state.queue.pop_front();
            }
            state.queue.push_back(std::move(packet));
            return {};
        }
        if (!packet.keyframe() || (state.keyframe_floor && raw < *state.keyframe_floor)) {
            return {};
        }
        return release(state, std::move(packet), video_index, video_taken);
    }
    if (state.resume_at[p]) {
        const int64_t duration = length_of(state, packet);
        const int64_t half = duration / 2 + duration % 2;
        if (raw < saturating_sub(*state.resume_at[p], half)) {
            return {};
        }
        if (state.track_end[p]) {
            state.offsets[p] = saturating_sub(raw, *state.track_end[p]);
        }
        state.resume_at[p].reset();
    }
    return emit_spliced(state, std::move(packet));
}

bool splice_set_paused(SpliceState& state, bool paused, std::optional<int64_t> position) {
    if (paused && !state.discarding) {
        state.discarding = true;
        state.resuming = false;
        state.queue.clear();
        state.pause_origin = position;
        state.cut_seconds.reset();
    } else if (!paused && state.discarding) {
        state.discarding = false;
        state.resuming = true;
        state.keyframe_floor = position;
    }
    return state.discarding;
}

}  // namespace tandra::output
