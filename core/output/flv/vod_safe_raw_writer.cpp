#include "output/flv/vod_safe_raw_writer.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/error.h>
}

#include <array>
#include <optional>

#include "output/flv/flv_stream_header.h"

namespace tandra::output::flv {

namespace {

class VodSafeRawWriter final : public stream::RawFlvWriter {
  public:
    explicit VodSafeRawWriter(std::vector<VodSafeSlot> slots) : slots_(std::move(slots)) {}

    std::expected<std::vector<uint8_t>, int> preamble(
        const std::vector<stream::StreamParameters>& streams) override {
        if (streams.size() != 3 || slots_.size() != 3) {
            return std::unexpected(AVERROR_INVALIDDATA);
        }
        std::array<std::optional<FlvTrack>, 3> by_track;
        for (size_t slot = 0; slot < 3; ++slot) {
            const VodSafeSlot& role = slots_[slot];
            if (role.track > 2 || by_track[role.track]) {
                return std::unexpected(AVERROR_INVALIDDATA);
            }
            by_track[role.track] = FlvTrack{role.kind, streams[slot].codec.get(), streams[slot].num,
                                            streams[slot].den};
        }
        const std::array<FlvTrack, 3> tracks = {*by_track[0], *by_track[1], *by_track[2]};
        // FFmpeg's RTMP protocol sends every script tag behind an "@setDataFrame" of its own.
        auto start = write_flv_stream_header(tracks, MetadataCall::OnMetaDataOnly);
        if (!start) {
            return std::unexpected(start.error());
        }
        writer_ = std::move(start->writer);
        return std::move(start->header);
    }

    std::expected<std::vector<uint8_t>, int> packet_bytes(AVPacket& packet, uint64_t slot,
                                                          int32_t num, int32_t den) override {
        if (!writer_ || slot >= slots_.size()) {
            av_packet_unref(&packet);
            return std::unexpected(AVERROR_INVALIDDATA);
        }
        return vod_safe_write(*writer_, packet, slots_[slot].track, num, den);
    }

    std::vector<uint8_t> end_bytes(int64_t limit_ms) override {
        return writer_ ? vod_safe_drain(*writer_, limit_ms) : std::vector<uint8_t>{};
    }

  private:
    std::vector<VodSafeSlot> slots_;
    std::optional<VodSafeFlvWriter> writer_;
};

}  // namespace

std::vector<VodSafeSlot> vod_safe_slots(const std::vector<TakenStream>& taken, uint64_t vod_track) {
    std::vector<VodSafeSlot> slots;
    bool video = false;
    bool main = false;
    bool vod = false;
    for (const TakenStream& stream : taken) {
        uint8_t track = 3;
        if (stream.kind == 0 && !video) {
            video = true;
            track = 0;
        } else if (stream.kind == 3 && stream.index == vod_track && !vod) {
            vod = true;
            track = 2;
        } else if ((stream.kind == 2 || stream.kind == 3) && !main) {
            main = true;
            track = 1;
        }
        slots.push_back(VodSafeSlot{track, stream.kind});
    }
    return slots;
}

std::unique_ptr<stream::RawFlvWriter> make_vod_safe_raw_writer(std::vector<VodSafeSlot> slots) {
    return std::make_unique<VodSafeRawWriter>(std::move(slots));
}

}  // namespace tandra::output::flv
