#pragma once
// An alert's sound file decoded whole for playing: its first sound stream as interleaved stereo
// 32-bit float at 48000 Hz, at most its first minute.

#include <expected>
#include <string>

#include "render/generated/chat_overlay/live/overlay_alert_sounds.h"

namespace tandra::chat_overlay {

inline constexpr uint32_t alert_sound_max_seconds = 60;

// The opener the overlay's alert sounds take (`loop` and the option are not used: an alert plays
// once). The error is the text shown after "Alert sound: ".
std::expected<AlertSamples, std::string> decode_alert_sound(const std::string& path, bool loop,
                                                            bool option);

}  // namespace tandra::chat_overlay
