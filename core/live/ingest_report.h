#pragma once
// What the platform dialogs show of one ingest route of a platform: its effective limits (the
// platform's with the route's own taken) and the best settings for the current canvas under them.

#include <cstdint>
#include <optional>
#include <span>

#include "json/value.h"
#include "platforms/platform.h"

namespace tandra::live {

// "best", "id", "kbps", "key_help", "max_fps", "max_height", "max_kbps", "name", "note" (null
// without one) and "sources" (the entry's own). None when the platform has no ingest of the
// entry's id: the catalogue's error is not shown.
std::optional<json::Value> ingest_report(const platforms::Platform& platform, uint32_t canvas_width,
                                         uint32_t canvas_height, uint32_t canvas_fps,
                                         const platforms::Ingest& entry);

// The platform's "ingests" array: the report of each entry in order, those without one left out.
json::Value ingest_reports(const platforms::Platform& platform,
                           std::span<const platforms::Ingest> entries, uint32_t canvas_width,
                           uint32_t canvas_height, uint32_t canvas_fps);

}  // namespace tandra::live
