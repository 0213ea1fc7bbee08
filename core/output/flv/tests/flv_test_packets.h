#pragma once
// Packets and codec parameters made up for the FLV writer's tests.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/codec_par.h>
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
#include <libavutil/mem.h>
}

namespace tandra::output::flv::test {

struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

inline PacketPtr packet_of(const std::vector<uint8_t>& data, int64_t dts, int64_t pts,
                           bool key = false) {
    PacketPtr p(av_packet_alloc());
    if (!data.empty()) {
        av_new_packet(p.get(), static_cast<int>(data.size()));
        std::copy(data.begin(), data.end(), p->data);
    }
    p->dts = dts;
    p->pts = pts;
    if (key) {
        p->flags |= AV_PKT_FLAG_KEY;
    }
    return p;
}

struct ParametersFree {
    void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); }
};
using ParametersPtr = std::unique_ptr<AVCodecParameters, ParametersFree>;

inline ParametersPtr parameters_of(AVMediaType type, AVCodecID codec,
                                   const std::vector<uint8_t>& extradata) {
    ParametersPtr p(avcodec_parameters_alloc());
    p->codec_type = type;
    p->codec_id = codec;
    if (!extradata.empty()) {
        p->extradata =
            static_cast<uint8_t*>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        std::copy(extradata.begin(), extradata.end(), p->extradata);
        p->extradata_size = static_cast<int>(extradata.size());
    }
    return p;
}

}  // namespace tandra::output::flv::test
