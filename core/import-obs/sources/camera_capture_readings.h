#pragma once
// What an OBS video capture source's settings say about its picture: the capture mode OBS chose
// (resolution and frame rate as texts) and the frame size the source was laid out at.

#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"
#include "model/devices/capture_settings_size.h"

namespace tandra {

struct CaptureModeTexts {
    std::string resolution;  // "auto" or "1280x720"
    std::string frame_rate;  // "auto" or "30", "29.97"
    friend bool operator==(const CaptureModeTexts&, const CaptureModeTexts&) = default;
};

// A pair for "dshow_input" and "v4l2_input" (each text "auto" unless OBS fixed it), none for
// every other kind. Keys of the wrong type count as missing.
std::optional<CaptureModeTexts> capture_mode_texts(std::string_view obs_id,
                                                   const json::Value& settings);

// The size a "dshow_input" or "v4l2_input" was laid out at; none for other kinds or when the
// settings give no size above zero.
std::optional<CaptureSize> capture_layout_size(std::string_view obs_id,
                                               const json::Value& settings);

}  // namespace tandra
