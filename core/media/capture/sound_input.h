#pragma once
// A capture's sound from an input of its own: on Linux a camera's microphone is a separate ALSA
// device beside its video node. It is read on a "tandra-capture-sound" thread into the capture's
// sound sink until the capture stops or the input ends.

#include <chrono>
#include <optional>
#include <string>

#include "media/capture/capture_handle.h"
#include "media/capture/capture_open.h"
#include "media/capture/capture_request.h"

namespace tandra {

// Opens the input within `deadline` and starts reading it; none on success, else why not (the
// capture then goes on without sound).
std::optional<std::string> add_sound_input(
    CaptureHandle& handle, const CaptureInput& input,
    std::chrono::nanoseconds deadline = capture_open_deadline);

}  // namespace tandra
