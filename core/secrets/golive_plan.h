#pragma once
// How the studio will encode for one destination before it goes live: the platform's stream
// settings for the canvas, the destination's pinned choices applied, with the encoder choice and
// the lowest bitrate the dialog offers.

#include <string_view>

#include "base/error.h"
#include "json/value.h"

namespace tandra {

// {"audio_kbps", ..., "encoder_choice", "min_kbps", ..., "width"} or the failure's text.
Result<json::Value> golive_plan(std::string_view request_text);

}  // namespace tandra
