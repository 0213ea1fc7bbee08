#include "output/replay/replay_packet.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/packet.h>
}

#include <algorithm>

#include "output/ffmpeg_owners/ffmpeg_error_text.h"

namespace tandra::output {

double ticks_to_seconds(int64_t ticks, int32_t num, int32_t den) {
    return static_cast<double>(ticks) * static_cast<double>(num) /
           static_cast<double>(std::max<int32_t>(den, 1));
}

std::expected<ReplayPacket, std::string> copy_replay_packet(const ReplayPacket& packet,
                                                            bool own_payload) {
    PacketPtr copy(av_packet_alloc());
    if (!copy) {
        return std::unexpected(ffmpeg_error_text(AVERROR(ENOMEM)));
    }
    if (const int failed = av_packet_ref(copy.get(), packet.packet.get()); failed < 0) {
        return std::unexpected(ffmpeg_error_text(failed));
    }
    if (own_payload) {
        if (const int failed = av_packet_make_writable(copy.get()); failed < 0) {
            return std::unexpected(ffmpeg_error_text(failed));
        }
    }
    return ReplayPacket{std::move(copy),      packet.stream_index, packet.time_base_num,
                        packet.time_base_den, packet.start,        packet.end,
                        packet.video,         packet.keyframe};
}

std::expected<ReplayStream, std::string> copy_replay_stream(const ReplayStream& stream) {
    CodecParametersPtr parameters(avcodec_parameters_alloc());
    if (!parameters) {
        return std::unexpected(ffmpeg_error_text(AVERROR(ENOMEM)));
    }
    if (stream.parameters) {
        if (const int failed = avcodec_parameters_copy(parameters.get(), stream.parameters.get());
            failed < 0) {
            return std::unexpected(ffmpeg_error_text(failed));
        }
    }
    return ReplayStream{stream.video, std::move(parameters), stream.time_base_num,
                        stream.time_base_den};
}

}  // namespace tandra::output
