#include "output/encode_setup/picture_converters.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <climits>

#include "output/ffmpeg_owners/ffmpeg_error_text.h"

namespace tandra::output {
namespace {

int side(uint32_t n) {
    return n > static_cast<uint32_t>(INT_MAX) ? 0 : static_cast<int>(n);
}

Result<ScalerPtr> scaler(uint32_t width, uint32_t height, AVPixelFormat from, uint32_t to_width,
                         uint32_t to_height) {
    ScalerPtr made(sws_getContext(side(width), side(height), from, side(to_width),
                                  side(to_height), AV_PIX_FMT_NV12, SWS_BILINEAR, nullptr,
                                  nullptr, nullptr));
    if (!made) {
        return fail(ffmpeg_error_text(AVERROR_INVALIDDATA));
    }
    return made;
}

}  // namespace

Result<ScalerPtr> rgba_to_nv12_converter(uint32_t width, uint32_t height) {
    ScalerPtr converter = TRY(scaler(width, height, AV_PIX_FMT_RGBA, width, height));
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // Brightness 0, contrast and saturation 1.0 in 16.16.
    if (sws_setColorspaceDetails(converter.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16) < 0) {
        return fail(ffmpeg_error_text(AVERROR_INVALIDDATA));
    }
    return converter;
}

Result<ScalerPtr> nv12_scaler(uint32_t width, uint32_t height, uint32_t to_width,
                              uint32_t to_height) {
    return scaler(width, height, AV_PIX_FMT_NV12, to_width, to_height);
}

Result<FramePtr> picture_frame(uint32_t width, uint32_t height, int format) {
    FramePtr frame(av_frame_alloc());
    if (!frame) {
        return fail("out of memory for a picture");
    }
    frame->width = side(width);
    frame->height = side(height);
    frame->format = format;
    if (const int made = av_frame_get_buffer(frame.get(), 32); made < 0) {
        return fail(ffmpeg_error_text(made));
    }
    return frame;
}

}  // namespace tandra::output
