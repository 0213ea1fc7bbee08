#pragma once
// An encoder that takes its pictures on the graphics card: VA-API's encoder opened on the card
// input's surface pools, the main picture's and one per lower quality ("rung"), each rung
// scaled on the card from the one uploaded picture. Other encoders have no such path here.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "output/encoder_choice/encode_card.h"
#include "output/encoder_choice/h264_encoder.h"
#include "output/gpu_input/card_device.h"
#include "output/gpu_input/card_input.h"

struct AVBufferRef;

namespace tandra::output {

// The encoder opened on the card with its picture input, and one encoder per rung, in rung order.
struct CardEncoders {
    H264Encoder encoder;
    std::unique_ptr<CardInput> input;
    std::vector<std::optional<H264Encoder>> rungs;
};

struct CardRungShape {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t divisor = 1;  // 0 counts as 1
    uint32_t kbps = 0;
};

// Opens `encoder` at `shape` taking its pictures from the surface pool `frames`.
using SurfaceEncoderOpener = std::function<Result<H264Encoder>(
    std::string_view encoder, const H264Shape& shape, AVBufferRef* frames)>;

// The system's: FFmpeg's encoder of that name ("not in this FFmpeg" without one) on the pool.
Result<H264Encoder> open_surface_encoder(std::string_view encoder, const H264Shape& shape,
                                         AVBufferRef* frames);

// The card input on the card's render node (the driver's default node without a card), then the
// main encoder on the main pool and each rung's encoder on its pool, at the rung's size, bit rate
// and frame rate (the denominator times the rung's divisor). Fails with the input's reason, "{}
// wouldn't take VA-API surfaces ({})" or "{} wouldn't take VA-API surfaces at {}x{} ({})";
// nothing made is left open. An encoder other than "h264_vaapi" has no path on the card.
Result<CardEncoders> open_encoder_on_card(std::string_view encoder,
                                          const std::optional<EncodeCard>& card,
                                          const H264Shape& shape,
                                          const std::vector<CardRungShape>& rungs,
                                          const CardDeviceOpener& open_device,
                                          const SurfaceEncoderOpener& open_encoder);

// The same on the system's VA-API devices and FFmpeg's encoders.
Result<CardEncoders> open_encoder_on_card(std::string_view encoder,
                                          const std::optional<EncodeCard>& card,
                                          const H264Shape& shape,
                                          const std::vector<CardRungShape>& rungs);

// AMD's Windows encoder's test encode on the card: none when it may be used, else why not.
std::optional<std::string> test_h264_amf(const std::optional<EncodeCard>& card,
                                         const H264Shape& shape);

}  // namespace tandra::output
