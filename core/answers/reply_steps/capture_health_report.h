#pragma once
// The report of the captures' health that the statistics answers carry under "captures".

#include "json/value.h"
#include "render/sources/screen_capture/capture_health/capture_evaluation.h"

namespace tandra {

// {"canvas_fps", "items", "notice"}: empty (null, [], null) before the first update and once the
// last one is three seconds old at `now`; an update stamped after `now` counts as fresh. The
// items go by name, then id; the notice has "app", "app_percent", "canvas_fps", "fresh_fps",
// "gpu_percent", "id", "kind", "name", "seq" and "why". Rates have one decimal, percentages none,
// and a number that is not finite is null.
json::Value capture_health_report(const CaptureHealth& state, CaptureInstant now);

}  // namespace tandra
