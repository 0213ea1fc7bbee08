#pragma once
// The VOD-safe FLV writer: packets of exactly three tracks (0 H.264 video, 1 the main AAC audio,
// 2 the VOD-safe AAC audio as an Enhanced RTMP multitrack track) become FLV tags, held until
// every track has delivered a packet and released in time-stamp order, tags of the same
// millisecond in the order they came. It does no input or output of its own; the stream header
// is `write_flv_stream_header`'s. Every refusal is FFmpeg's invalid-data error.

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "output/flv/flv_tag.h"

struct AVPacket;

namespace tandra::output::flv {

inline constexpr size_t vod_safe_queue_limit = 8 * 1024 * 1024;

struct VodSafeTrackSlot {
    bool seen = false;
    int64_t last_ms = 0;  // the newest packet's tag time stamp
};

struct VodSafeFlvWriter {
    std::array<VodSafeTrackSlot, 3> slots{};
    bool emitted = false;
    int64_t last_emitted_ms = 0;
    std::map<std::pair<int64_t, uint64_t>, Bytes> queue{};  // (time stamp, arrival) to one tag
    uint64_t arrivals = 0;
    size_t queued_bytes = 0;
};

// The tag time stamp: the dts in milliseconds, else the pts, else 0.
int64_t tag_timestamp_ms(const AVPacket& packet, int32_t num, int32_t den);

// Writes one packet of `track` whose times are in num/den, and gives the tags that may leave now
// (possibly none). The packet is unreferenced in every case. Refused: a track above 2, a time
// stamp below 0 or above 2,147,483,647 ms or before the last tag that left, a packet without
// data, a composition offset beyond 24 bits, and any call while more than 8 MiB of tags wait
// (the queue keeps them).
FlvResult vod_safe_write(VodSafeFlvWriter& writer, AVPacket& packet, uint64_t track, int32_t num,
                         int32_t den);

// Takes out, in order, every queued tag whose time stamp is at most `limit_ms`.
Bytes vod_safe_drain(VodSafeFlvWriter& writer, int64_t limit_ms);

// Every tag still queued; the stream's end (FLV has no trailer).
Bytes vod_safe_flush(VodSafeFlvWriter& writer);

}  // namespace tandra::output::flv
