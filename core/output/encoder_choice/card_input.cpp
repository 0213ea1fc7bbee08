#include "output/encoder_choice/card_input.h"

#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>

#include "output/gpu_input/vaapi_device.h"

namespace tandra::output {

Result<H264Encoder> open_surface_encoder(std::string_view encoder, const H264Shape& shape,
                                         AVBufferRef* frames) {
    const std::string name(encoder);
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (codec == nullptr) {
        return fail("not in this FFmpeg");
    }
    if (frames == nullptr) {
        return fail("no surface pool for it");
    }
    return H264Encoder(TRY(open_ffmpeg_h264_encoder(*codec, encoder, std::nullopt, shape, frames)));
}

Result<CardEncoders> open_encoder_on_card(std::string_view encoder,
                                          const std::optional<EncodeCard>& card,
                                          const H264Shape& shape,
                                          const std::vector<CardRungShape>& rungs,
                                          const CardDeviceOpener& open_device,
                                          const SurfaceEncoderOpener& open_encoder) {
    if (encoder != "h264_vaapi") {
        return fail(std::string(encoder) +
                    " can't take pictures on the graphics card on this system (Direct3D 11 "
                    "textures are Windows's)");
    }
    std::vector<RungSize> sizes;
    sizes.reserve(rungs.size());
    for (const CardRungShape& rung : rungs) {
        sizes.push_back(RungSize{rung.width, rung.height});
    }
    CardInput input = TRY(open_card_input(open_device, card ? card->render_node : std::nullopt,
                                          shape.width, shape.height, sizes));
    Result<H264Encoder> main =
        open_encoder(encoder, shape, input.path->frames_context(input.main_pool));
    if (!main) {
        return fail(
            fmt::format("{} wouldn't take VA-API surfaces ({})", encoder, main.error().message));
    }
    CardEncoders opened{std::move(*main), nullptr, {}};
    for (size_t i = 0; i < rungs.size(); ++i) {
        const CardRungShape& rung = rungs[i];
        H264Shape rung_shape = shape;
        rung_shape.width = rung.width;
        rung_shape.height = rung.height;
        rung_shape.kbps = rung.kbps;
        rung_shape.fps_den = static_cast<uint32_t>(std::min<uint64_t>(
            uint64_t{std::max<uint32_t>(shape.fps_den, 1)} * std::max<uint32_t>(rung.divisor, 1),
            UINT32_MAX));
        Result<H264Encoder> made =
            open_encoder(encoder, rung_shape, input.path->frames_context(input.rung_pools[i]));
        if (!made) {
            // The encoders opened so far and the input end with `opened` and `input`.
            return fail(fmt::format("{} wouldn't take VA-API surfaces at {}x{} ({})", encoder,
                                    rung.width, rung.height, made.error().message));
        }
        opened.rungs.emplace_back(std::move(*made));
    }
    opened.input = std::make_unique<CardInput>(std::move(input));
    return opened;
}

Result<CardEncoders> open_encoder_on_card(std::string_view encoder,
                                          const std::optional<EncodeCard>& card,
                                          const H264Shape& shape,
                                          const std::vector<CardRungShape>& rungs) {
    return open_encoder_on_card(encoder, card, shape, rungs, open_vaapi_device,
                                open_surface_encoder);
}

std::optional<std::string> test_h264_amf(const std::optional<EncodeCard>& /*card*/,
                                         const H264Shape& /*shape*/) {
    if (avcodec_find_encoder_by_name("h264_amf") == nullptr) {
        return std::string("not in this FFmpeg");
    }
    return std::nullopt;
}

}  // namespace tandra::output
