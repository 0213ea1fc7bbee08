#pragma once
// What a camera or capture card whose open ended without a capture shows the user and tells the
// log: the opener's failure read through the open attempt's status table, with the device name
// the failure carries.

#include "media/open/open_failure.h"
#include "render/sources/capture_open/capture_open.h"

namespace tandra::render {

CaptureOpenStatus open_failure_status(const MediaOpenError& failure);

// The opener's failure as the open attempt reads it.
CaptureOpenFailure open_failure_reading(const MediaOpenError& failure);

}  // namespace tandra::render
