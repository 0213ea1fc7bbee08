#include "output/x264/x264_codec_parameters.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/codec_par.h>
#include <libavutil/mem.h>
}

#include "output/x264/x264_encoder.h"

namespace tandra {

void CodecParametersFree::operator()(AVCodecParameters* parameters) const {
    avcodec_parameters_free(&parameters);
}

X264CodecParameters x264_codec_parameters(const X264Encoder& encoder) {
    const X264Config& config = encoder.config;
    X264CodecParameters out;
    out.frame_rate_num = config.fps_num;
    out.frame_rate_den = std::max<uint32_t>(config.fps_den, 1);
    out.parameters = CodecParametersPtr(avcodec_parameters_alloc());
    AVCodecParameters* p = out.parameters.get();
    if (p == nullptr) {
        return out;
    }
    p->codec_type = AVMEDIA_TYPE_VIDEO;
    p->codec_id = AV_CODEC_ID_H264;
    p->format = AV_PIX_FMT_NV12;
    p->width = static_cast<int>(config.width);
    p->height = static_cast<int>(config.height);
    p->bit_rate = static_cast<int64_t>(config.kbps) * 1000;
    p->field_order = AV_FIELD_PROGRESSIVE;
    p->color_range = AVCOL_RANGE_MPEG;
    p->color_primaries = AVCOL_PRI_BT709;
    p->color_trc = AVCOL_TRC_BT709;
    p->color_space = AVCOL_SPC_BT709;
    // The first SPS follows the 4-byte start code and its NAL header byte.
    const auto& header = encoder.header;
    p->profile = header.size() >= 6 ? header[5] : 77;
    p->level = header.size() >= 8 ? header[7] : 0;
    p->video_delay =
        config.x264.bframes.value_or(0) != 0 && !config.low_latency ? 2 : 0;
    if (!header.empty()) {
        p->extradata =
            static_cast<uint8_t*>(av_mallocz(header.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (p->extradata != nullptr) {
            std::memcpy(p->extradata, header.data(), header.size());
            p->extradata_size = static_cast<int>(header.size());
        }
    }
    return out;
}

}  // namespace tandra
