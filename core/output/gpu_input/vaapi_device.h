#pragma once
// The card input's device on this system: a VA-API device on the card's render node, pools of
// NV12 surfaces, and FFmpeg's "scale_vaapi" filter for each lower quality, scaling on the card
// from the one uploaded surface.

#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "output/gpu_input/card_device.h"

namespace tandra::output {

// Fails with "no VA-API device on {node} ({FFmpeg's text})", or "no VA-API device ({})" on the
// default node.
Result<std::unique_ptr<CardDevice>> open_vaapi_device(const std::optional<std::string>& node);

}  // namespace tandra::output
