#pragma once
// One OBS filter entry as a filter of ours: the kinds that carry over as plain filters with
// their settings, the crop and image-mask filters, and the filters that would do nothing here.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "import-obs/import_report.h"
#include "json/value.h"
#include "model/commands/commands_filters.h"

namespace tandra {

// None for an id this studio has no filter for, or settings it can't express.
std::optional<commands::AddFilter> convert_obs_filter(const Uuid& owner, const json::Value& entry,
                                                      const Uuid& id);

// Always a filter; whether it keeps its meaning at its place is `crop_is_first_geometry_change`.
commands::AddFilter convert_crop_filter(const Uuid& owner, const json::Value& entry,
                                        const Uuid& id);

// A mask whose picture isn't on this computer keeps the path as written and is listed.
std::optional<commands::AddFilter> convert_mask_filter(
    const Uuid& owner, const json::Value& entry, const Uuid& id,
    const std::function<std::optional<std::string>(std::string_view)>& locate_file,
    std::string_view owner_name, ImportReport& report);

// Whether only filters that leave the picture's size alone stand before `position`.
bool crop_is_first_geometry_change(const json::Value& filters, size_t position);

// The place of the first filter before `position` that may change the picture's size; none when
// `crop_is_first_geometry_change` holds.
std::optional<size_t> first_size_change_before(const json::Value& filters, size_t position);

// Why the filter would change nothing here; none when it has an effect.
std::optional<std::string> inert_filter_reason(const json::Value& entry);

// The largest of 0 and the four "expand_" settings.
double largest_border_expand(const json::Value& settings);

}  // namespace tandra
