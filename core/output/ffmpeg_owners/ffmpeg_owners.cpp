#include "output/ffmpeg_owners/ffmpeg_owners.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace tandra::output {

void CodecContextFree::operator()(AVCodecContext* context) const { avcodec_free_context(&context); }

void FrameFree::operator()(AVFrame* frame) const { av_frame_free(&frame); }

void ScalerFree::operator()(SwsContext* scaler) const { sws_freeContext(scaler); }

}  // namespace tandra::output
