#pragma once
// An OBS source switcher: how it switches, read from its settings, and the names of the sources
// it switches between, which become ids once every source exists.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "model/records/values/property_bag.h"

namespace tandra {

struct SwitcherReading {
    std::vector<std::string> names;  // the listed sources, hidden ones left out
    int64_t start = 0;               // the listed source it starts at
};

// Writes "mode", "order", "interval_ms", "start", "transition" and "transition_ms"; what Studio
// switches differently goes to `problems`.
SwitcherReading read_switcher_settings(const json::Value& settings, std::string_view name,
                                       std::vector<std::string>& problems,
                                       PropertyMap& properties);

}  // namespace tandra
