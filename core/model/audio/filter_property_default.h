#pragma once
// The number a filter setting has when the filter does not store it, and the number a filter
// setting shows at a moment, with a running fade of it taken into account.

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/records/sources/filter.h"

namespace tandra {

// The default of the setting by exact type id and name; the audio filters' own defaults for the
// types the table does not list; none otherwise.
std::optional<double> filter_property_default(std::string_view type_id, std::string_view name);

// The setting's number at `at_ms`: its stored int or float, else the type's default; a stored
// value of another kind, or no value and no default, is no number. A fade of it that runs then
// eases from its start value towards that number.
std::optional<double> property_bag_get(const Filter& filter, std::string_view name, int64_t at_ms);

}  // namespace tandra
