#pragma once
// The streaming phase of a capture thread, after its device opened.

#include <memory>
#include <optional>

#include "media/capture/capture_shared.h"

struct AVFormatContext;

namespace tandra {

// Reads, decodes and publishes until the handle stops the capture or the device fails; closes
// the input and stores the reason in `shared.error`.
void stream_capture(AVFormatContext* input, std::optional<double> keep_fps, CaptureShared& shared);

}  // namespace tandra
