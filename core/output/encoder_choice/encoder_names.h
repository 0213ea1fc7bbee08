#pragma once
// The encoders' names as people read them, and a card described for encoding by its identity.
// An encoder is named everywhere by its key, FFmpeg's encoder name, compared byte for byte.

#include <string>
#include <string_view>

#include "base/error.h"
#include "gpu/cards/adapter_id.h"

namespace tandra::output {

// "NVENC", "VA-API", "AMD AMF", "Intel Quick Sync", "x264" (for "x264" and "libx264"),
// "VideoToolbox"; any other key "hardware encoder".
std::string_view encoder_display_name(std::string_view key);

// The card resolved for encoding and described as `card_label` does ("on {name} (...)"), or the
// resolver's failure unchanged.
Result<std::string> describe_card_for_encoding(const gpu::AdapterId& card);

}  // namespace tandra::output
