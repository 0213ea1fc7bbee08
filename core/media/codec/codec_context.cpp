#include "media/codec/codec_context.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tandra {

void CodecContextFree::operator()(AVCodecContext* context) const {
    avcodec_free_context(&context);
}

}  // namespace tandra
