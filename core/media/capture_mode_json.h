#pragma once
// A capture mode as the front end lists and returns it: {"width","height","fps","format"} and,
// for a mode that names its rates, "rates" as {"list":[...]} or {"min":n}.

#include "json/value.h"
#include "media/capture_mode.h"

namespace tandra {

// A single-rate mode writes no "rates"; a rate that is not finite is written as null.
json::Value capture_mode_to_json(const CaptureMode& mode);

// Never fails: anything but an object is the empty mode, and a member of the wrong kind takes
// its empty value.
CaptureMode capture_mode_from_json(const json::Value& value);

}  // namespace tandra
