#include "output/encoder_probe/hardware_encoder_probe.h"

#include "media/codec/codec_context.h"
#include "media/ffmpeg_log/ffmpeg_log.h"
#include "media/ffmpeg_text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
}

#include <limits>
#include <memory>

namespace tandra {

Result<void> open_hardware_encoder(std::string_view name, const ProbeSize& size) {
    constexpr uint32_t most = static_cast<uint32_t>(std::numeric_limits<int>::max());
    const auto usable = [&](uint32_t n) { return n > 0 && n <= most; };
    if (!usable(size.width) || !usable(size.height) || !usable(size.fps) ||
        !usable(size.fps_divisor)) {
        return fail("no encoder opens at " + std::to_string(size.width) + "x" +
                    std::to_string(size.height) + " and " + std::to_string(size.fps) + "/" +
                    std::to_string(size.fps_divisor) + " frames per second");
    }
    const std::string wanted(name);
    const AVCodec* codec = avcodec_find_encoder_by_name(wanted.c_str());
    if (codec == nullptr) {
        return fail("not in this FFmpeg build");
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (context == nullptr) {
        return fail("no memory for the encoder");
    }
    // FFmpeg keeps sizes and rates in int; an encoder refuses a size it cannot take.
    context->width = static_cast<int>(size.width);
    context->height = static_cast<int>(size.height);
    context->time_base = AVRational{static_cast<int>(size.fps_divisor), static_cast<int>(size.fps)};
    context->framerate = AVRational{static_cast<int>(size.fps), static_cast<int>(size.fps_divisor)};
    // The encoder's own first picture format is one it takes without a device handed in.
    context->pix_fmt = codec->pix_fmts != nullptr ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    context->bit_rate = 2'500'000;
    context->max_b_frames = 0;
    // An encoder says why it did not open only in FFmpeg's log ("Cannot load libcuda.so.1"):
    // the error lines of this thread's open are kept for the answer instead of printed.
    KeptFfmpegErrors said;
    if (const int opened = avcodec_open2(context.get(), codec, nullptr); opened < 0) {
        const std::string code = av_error_text(opened);
        return fail(said.last().empty() ? code : said.last() + " (" + code + ")");
    }
    return {};
}

Result<std::string> probe_hardware_encoder(const ProbeSize& size) {
    std::string why;
    for (std::string_view name : automatic_hardware_encoders) {
        Result<void> opened = open_hardware_encoder(name, size);
        if (opened) {
            return std::string(name);
        }
        why += (why.empty() ? "" : "; ") + std::string(name) + ": " + opened.error().message;
    }
    return fail(why);
}

}  // namespace tandra
