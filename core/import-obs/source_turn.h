#pragma once
// One OBS source entry on its way to becoming a studio source: what the kind-specific
// conversions read and what they fill.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "import-obs/import_report.h"
#include "import-obs/sources/obs_source_kinds.h"
#include "json/value.h"
#include "model/records/values/property_bag.h"

namespace tandra {

struct SourceTurn {
    const std::string& obs_id;
    const std::string& name;
    const json::Value& settings;  // as read: the conversions' own input
    json::Value& carried;         // the scrubbed copy kept as "obs_settings"
    PropertyMap& properties;
    ObsKindStatus& status;
    ImportReport& report;
    uint32_t canvas_height;  // sizes are written in canvas heights
    const std::function<std::optional<std::string>(std::string_view)>& locate_file;
    const json::Value& entry;  // the whole entry, for the keys beside the settings
};

}  // namespace tandra
