#include "output/encoder_choice/card_binding.h"

#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/hwcontext.h>
}

#include <string>

#include "output/ffmpeg_owners/ffmpeg_error_text.h"

namespace tandra::output {
namespace {

// A VA-API device on `node`, or on the driver's default node when none is given.
Result<AVBufferRef*> vaapi_device(const std::optional<std::string>& node) {
    AVBufferRef* device = nullptr;
    const int made = av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI,
                                            node ? node->c_str() : nullptr, nullptr, 0);
    if (made < 0) {
        return fail(fmt::format("no VA-API device on {} ({})",
                                node ? *node : std::string("the default render node"),
                                ffmpeg_error_text(made)));
    }
    return device;
}

Result<void> bind_nvenc(const EncodeCard& card, AVDictionary*& options) {
    if (card.cuda_device) {
        const std::string number = std::to_string(*card.cuda_device);
        if (const int set = av_dict_set(&options, "gpu", number.c_str(), 0); set < 0) {
            return fail(ffmpeg_error_text(set));
        }
        return {};
    }
    return fail(card.cuda_reason.value_or("no CUDA device number for the card"));
}

Result<void> bind_qsv(AVCodecContext& context, const EncodeCard& card) {
    if (!card.render_node) {
        return fail("no render node for the card");
    }
    AVBufferRef* vaapi = TRY(vaapi_device(card.render_node));
    AVBufferRef* qsv = nullptr;
    const int derived = av_hwdevice_ctx_create_derived(&qsv, AV_HWDEVICE_TYPE_QSV, vaapi, 0);
    av_buffer_unref(&vaapi);
    if (derived < 0) {
        return fail(fmt::format("no Quick Sync session on {} ({})", *card.render_node,
                                ffmpeg_error_text(derived)));
    }
    av_buffer_unref(&context.hw_device_ctx);
    context.hw_device_ctx = qsv;
    return {};
}

}  // namespace

Result<void> bind_encoder_card(AVCodecContext& context, std::string_view encoder,
                               const std::optional<EncodeCard>& card, AVDictionary*& options) {
    if (encoder == "h264_vaapi") {
        if (card && !card->render_node) {
            return fail("no render node for the card");
        }
        AVBufferRef* device =
            TRY(vaapi_device(card ? card->render_node : std::optional<std::string>()));
        av_buffer_unref(&context.hw_device_ctx);
        context.hw_device_ctx = device;
        return {};
    }
    if (!card) {
        return {};
    }
    if (encoder == "h264_nvenc") {
        return bind_nvenc(*card, options);
    }
    if (encoder == "h264_qsv") {
        return bind_qsv(context, *card);
    }
    return {};
}

}  // namespace tandra::output
