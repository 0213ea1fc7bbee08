#pragma once
// A platform's limits with one of its ingest routes taken, and the settings they recommend for a
// canvas.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "platforms/platform.h"
#include "platforms/stream_settings.h"

namespace tandra::platforms {

// The platform with the route whose id equals `ingest_id` (white space trimmed from both ends)
// taken: each of `key_help`, `notes`, `max_height`, `max_fps`, `keyframe`, `max_kbps`, `kbps` and
// `audio_kbps_max` the route sets replaces the platform's as a whole. An absent or blank id gives
// the platform unchanged; an id it has no route for gives the error
// `<name> has no ingest "<id>"`.
Result<Platform> platform_with_ingest(const Platform& platform,
                                      std::optional<std::string_view> ingest_id);

// The effective limits of that ingest of the platform (the platform record with the route taken).
Result<Platform> ingest_limits(const Platform& platform, std::optional<std::string_view> ingest_id);

// The recommended output settings for the canvas under `limits`, the frame rate brought within
// `fps_limit` (and the limits' own `max_fps`).
StreamSettings best_settings(const Platform& limits, uint32_t canvas_width, uint32_t canvas_height,
                             uint32_t canvas_fps, uint32_t fps_limit);

}  // namespace tandra::platforms
