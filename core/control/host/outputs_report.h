#pragma once
// The recording's part of remote control's outputs report: its status with its length in
// seconds.

#include "json/value.h"

namespace tandra {

// The status with "seconds" set (replacing one there): the larger of "written_ticks" and
// "written_frames" (each counted only as a non-negative integer) over the frame rate, rounded
// half away from zero. The rate is "fps" {"num", "den"} when "num" is a number (a "den" below 1
// counts as 1), else `canvas_rate`; a rate below 1 counts as 1. A status that is not an object
// is kept as it is.
json::Value recording_with_seconds(json::Value status, double canvas_rate);

}  // namespace tandra
