#include "media/pictures/colour_params.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace tandra {
namespace {

bool jpeg_format(int format) {
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P ||
           format == AV_PIX_FMT_YUVJ444P;
}

struct LumaWeights {
    double kr;
    double kb;
};

constexpr LumaWeights bt601{0.299, 0.114};
constexpr LumaWeights bt709{0.2126, 0.0722};

LumaWeights weights_of(const AVFrame& frame) {
    switch (frame.colorspace) {
        case AVCOL_SPC_BT709:
            return bt709;
        case AVCOL_SPC_FCC:
            return {0.30, 0.11};
        case AVCOL_SPC_SMPTE240M:
            return {0.212, 0.087};
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return {0.2627, 0.0593};
        case AVCOL_SPC_UNSPECIFIED:
            return frame.height >= 720 ? bt709 : bt601;
        default:
            return bt601;
    }
}

}  // namespace

std::array<float, 8> yuv_color_params(const AVFrame& frame) {
    const auto [kr, kb] = weights_of(frame);
    const double kg = 1 - kr - kb;
    const bool full = frame.color_range == AVCOL_RANGE_JPEG || jpeg_format(frame.format);
    return {
        full ? 0.0f : 16.0f / 255,
        full ? 1.0f : 255.0f / 219,
        128.0f / 255,
        full ? 1.0f : 255.0f / 224,
        static_cast<float>(2 * (1 - kr)),
        static_cast<float>(-2 * kb * (1 - kb) / kg),
        static_cast<float>(-2 * kr * (1 - kr) / kg),
        static_cast<float>(2 * (1 - kb)),
    };
}

bool chroma_cosited_left(const AVFrame& frame) {
    switch (frame.chroma_location) {
        case AVCHROMA_LOC_LEFT:
        case AVCHROMA_LOC_TOPLEFT:
        case AVCHROMA_LOC_BOTTOMLEFT:
            return true;
        case AVCHROMA_LOC_CENTER:
        case AVCHROMA_LOC_TOP:
        case AVCHROMA_LOC_BOTTOM:
            return false;
        default:
            return !jpeg_format(frame.format);
    }
}

}  // namespace tandra
