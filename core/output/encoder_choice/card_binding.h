#pragma once
// Tying an FFmpeg encoder being opened to the graphics card it is to run on.

#include <optional>
#include <string_view>

#include "base/error.h"
#include "output/encoder_choice/encode_card.h"

struct AVCodecContext;
struct AVDictionary;

namespace tandra::output {

// "h264_nvenc": the card's CUDA device as the option "gpu"; without one, the card's CUDA reason
// or "no CUDA device number for the card". "h264_vaapi": a VA-API device on the card's render
// node (without a card, the driver's default node). "h264_qsv" on a card: a Quick Sync session
// derived from a VA-API device on its render node. Other encoders are left unbound. On a failure
// the context and the options are as they were.
Result<void> bind_encoder_card(AVCodecContext& context, std::string_view encoder,
                               const std::optional<EncodeCard>& card, AVDictionary*& options);

}  // namespace tandra::output
