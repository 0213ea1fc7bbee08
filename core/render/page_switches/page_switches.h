#pragma once
// Two diagnostics switches of web page handling, read from the environment the first time they
// are asked for and kept until the process ends.
//  - TANDRA_WEB_PACE: pages are paced at the canvas rate (or their own) unless the value, trimmed
//    of white space, is "off" in any letter case. Invalid UTF-8 leaves pacing on.
//  - TANDRA_OFF_AIR_PAGES: every page counts as on air only when the trimmed value is "full" in
//    any letter case. Invalid UTF-8 leaves it off.

#include <optional>
#include <string_view>

namespace tandra::render {

// The rules over a value (nothing: the variable is not set).
bool web_pace_from(std::optional<std::string_view> value);
bool off_air_pages_full_from(std::optional<std::string_view> value);

// Read once per process.
bool web_pace_enabled();
bool off_air_pages_full();

}  // namespace tandra::render
