#include "output/encoder_choice/card_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tandra::output {

Result<CardEncoders> open_encoder_on_card(std::string_view encoder,
                                          const std::optional<EncodeCard>& /*card*/,
                                          const H264Shape& /*shape*/,
                                          const std::vector<CardRungShape>& /*rungs*/) {
    return fail(std::string(encoder) +
                " can't take pictures on the graphics card on this system (Direct3D 11 "
                "textures are Windows's)");
}

std::optional<std::string> test_h264_amf(const std::optional<EncodeCard>& /*card*/,
                                         const H264Shape& /*shape*/) {
    if (avcodec_find_encoder_by_name("h264_amf") == nullptr) {
        return std::string("not in this FFmpeg");
    }
    return std::nullopt;
}

}  // namespace tandra::output
