#pragma once
// Opening a capture device at one requested mode on a "tandra-capture" thread of its own, which
// then streams. The caller blocks until the thread reports how the open went; the open itself is
// bounded by a 5-second interrupt guard and the caller's cancel flag.

#include <chrono>
#include <expected>
#include <memory>
#include <string_view>

#include "media/capture/capture_handle.h"
#include "media/capture/capture_request.h"
#include "media/open/open_failure.h"

namespace tandra {

inline constexpr std::chrono::seconds capture_open_deadline{5};

using CaptureOutcome = std::expected<std::unique_ptr<CaptureHandle>, MediaOpenError>;

// A Video4Linux device by its path.
CaptureOutcome open_capture(std::string_view device, const CaptureRequest& request,
                            const CancelFlag& stop);

// Any FFmpeg input: `device` names it in failures. `sinks` are in place before the first picture.
CaptureOutcome open_capture_input(std::string_view device, const CaptureInput& input,
                                  const CaptureRequest& request, const CancelFlag& stop,
                                  CaptureSinks sinks = {},
                                  std::chrono::nanoseconds deadline = capture_open_deadline);

}  // namespace tandra
