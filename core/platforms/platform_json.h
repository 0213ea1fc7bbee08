#pragma once
// The catalogue's records as the core's JSON values: a bitrate table, a list of documentation
// sources and a best-settings record. None fails for these plain records.

#include <vector>

#include "json/value.h"
#include "platforms/platform.h"
#include "platforms/stream_settings.h"

namespace tandra::platforms {

// One object a row: "fps", "height", "kbps".
json::Value kbps_table_to_json(const std::vector<Rate>& table);
// One object a source: "url", "read", "says", and "dated" when the source carries a date.
json::Value canvas_sources_to_json(const std::vector<CanvasSource>& sources);
// The record's field names as members.
json::Value best_settings_to_json(const StreamSettings& settings);
// One platform of the catalogue with all its members by name: an optional text that is not set
// as null, a key-frame rule with all three members, the nested records whole; "dual_format"
// always under that name.
json::Value platform_to_json(const Platform& platform);

}  // namespace tandra::platforms
