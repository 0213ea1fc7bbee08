#include "output/flv/vod_safe_writer.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
}

#include <algorithm>

#include "output/flv/flv_time.h"
#include "output/h264/length_prefixed.h"

namespace tandra::output::flv {

namespace {

constexpr int64_t max_tag_ms = 2147483647;
constexpr int64_t min_composition = -8388608;
constexpr int64_t max_composition = 8388607;

FlvResult video_tag(const AVPacket& packet, uint32_t timestamp_ms, int64_t composition_ms) {
    if (composition_ms < min_composition || composition_ms > max_composition) {
        return std::unexpected(AVERROR_INVALIDDATA);
    }
    const std::span<const uint8_t> data(packet.data, static_cast<size_t>(packet.size));
    const Bytes units = h264::length_prefixed_access_unit(data);
    Bytes body;
    body.reserve(units.size() + 5);
    const auto offset = static_cast<uint32_t>(composition_ms) & 0xFFFFFF;
    body.insert(body.end(), {static_cast<uint8_t>((packet.flags & AV_PKT_FLAG_KEY) ? 0x17 : 0x27),
                             1, static_cast<uint8_t>(offset >> 16),
                             static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset)});
    body.insert(body.end(), units.begin(), units.end());
    return flv_tag(tag_video, timestamp_ms, body);
}

FlvResult write_packet(VodSafeFlvWriter& writer, const AVPacket& packet, uint64_t track,
                       int32_t num, int32_t den) {
    if (track > 2) {
        return std::unexpected(AVERROR_INVALIDDATA);
    }
    const int64_t timestamp = tag_timestamp_ms(packet, num, den);
    if (timestamp < 0 || timestamp > max_tag_ms ||
        (writer.emitted && timestamp < writer.last_emitted_ms)) {
        return std::unexpected(AVERROR_INVALIDDATA);
    }
    if (packet.data == nullptr || packet.size <= 0) {
        return std::unexpected(AVERROR_INVALIDDATA);
    }
    const auto stamp = static_cast<uint32_t>(timestamp);
    const std::span<const uint8_t> data(packet.data, static_cast<size_t>(packet.size));
    FlvResult tag = std::unexpected(AVERROR_INVALIDDATA);
    if (track == 0) {
        const bool has_dts = packet.dts != AV_NOPTS_VALUE;
        const bool has_pts = packet.pts != AV_NOPTS_VALUE;
        int64_t composition = 0;
        if (has_dts && has_pts) {
            const __int128 difference =
                static_cast<__int128>(milliseconds_of(packet.pts, num, den)) -
                milliseconds_of(packet.dts, num, den);
            composition = static_cast<int64_t>(
                std::clamp<__int128>(difference, min_composition - 1, max_composition + 1));
        }
        tag = video_tag(packet, stamp, composition);
    } else {
        tag =
            flv_audio_tag(track == 1 ? AudioTrack::Main : AudioTrack::VodSafe, false, stamp, data);
    }
    if (!tag) {
        return std::unexpected(tag.error());
    }
    writer.queued_bytes += tag->size();
    writer.queue.emplace(std::make_pair(timestamp, writer.arrivals++), std::move(*tag));
    writer.slots[track] = VodSafeTrackSlot{true, timestamp};

    int64_t limit = -1;
    if (std::ranges::all_of(writer.slots, [](const VodSafeTrackSlot& s) { return s.seen; })) {
        limit = std::ranges::min(writer.slots, {}, &VodSafeTrackSlot::last_ms).last_ms;
    }
    if (writer.queued_bytes > vod_safe_queue_limit) {
        return std::unexpected(AVERROR_INVALIDDATA);
    }
    return vod_safe_drain(writer, limit);
}

}  // namespace

int64_t tag_timestamp_ms(const AVPacket& packet, int32_t num, int32_t den) {
    if (packet.dts != AV_NOPTS_VALUE) {
        return milliseconds_of(packet.dts, num, den);
    }
    if (packet.pts != AV_NOPTS_VALUE) {
        return milliseconds_of(packet.pts, num, den);
    }
    return 0;
}

FlvResult vod_safe_write(VodSafeFlvWriter& writer, AVPacket& packet, uint64_t track, int32_t num,
                         int32_t den) {
    FlvResult result = write_packet(writer, packet, track, num, den);
    av_packet_unref(&packet);
    return result;
}

Bytes vod_safe_drain(VodSafeFlvWriter& writer, int64_t limit_ms) {
    Bytes out;
    while (!writer.queue.empty() && writer.queue.begin()->first.first <= limit_ms) {
        auto node = writer.queue.extract(writer.queue.begin());
        writer.queued_bytes -= node.mapped().size();
        writer.emitted = true;
        writer.last_emitted_ms = node.key().first;
        out.insert(out.end(), node.mapped().begin(), node.mapped().end());
    }
    return out;
}

Bytes vod_safe_flush(VodSafeFlvWriter& writer) {
    return vod_safe_drain(writer, std::numeric_limits<int64_t>::max());
}

}  // namespace tandra::output::flv
