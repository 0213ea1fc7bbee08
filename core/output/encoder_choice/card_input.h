#pragma once
// Pictures handed to an encoder on the graphics card, and the encoder's own test before first
// use. Neither has a form on this system yet: the card's path gives its reason, and the encode
// takes its pictures through memory.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "output/encoder_choice/encode_card.h"
#include "output/encoder_choice/h264_encoder.h"

namespace tandra::output {

// An encode's pictures on the card: the encode owns it.
class CardInput {
  public:
    virtual ~CardInput() = default;
    // How it says where its pictures are, for the log.
    virtual std::string description() const = 0;
};

// The encoder opened on the card with its picture input, and one encoder per rung, in rung order
// (none where a rung's encoder did not open there).
struct CardEncoders {
    H264Encoder encoder;
    std::unique_ptr<CardInput> input;
    std::vector<std::optional<H264Encoder>> rungs;
};

struct CardRungShape {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t divisor = 1;
    uint32_t kbps = 0;
};

// The card's path for `encoder`, or the reason it can't be set up.
Result<CardEncoders> open_encoder_on_card(std::string_view encoder,
                                          const std::optional<EncodeCard>& card,
                                          const H264Shape& shape,
                                          const std::vector<CardRungShape>& rungs);

// AMD's encoder's test encode on the card: none when it may be used, else why not.
std::optional<std::string> test_h264_amf(const std::optional<EncodeCard>& card,
                                         const H264Shape& shape);

}  // namespace tandra::output
