#pragma once
// Diagnostics switches of web page handling. TANDRA_WEB_CPU and TANDRA_WEB_GPU are read at each
// page opening; the two below are read from the environment the first time they are asked for
// and kept until the process ends.
//  - TANDRA_WEB_PACE: pages are paced at the canvas rate (or their own) unless the value, trimmed
//    of white space, is "off" in any letter case. Invalid UTF-8 leaves pacing on.
//  - TANDRA_OFF_AIR_PAGES: every page counts as on air only when the trimmed value is "full" in
//    any letter case. Invalid UTF-8 leaves it off.

#include <optional>
#include <string_view>

namespace tandra::render {

// Why every page opens through memory: "TANDRA_WEB_CPU=1" when that variable is exactly "1",
// else "TANDRA_WEB_GPU=0" when that one is exactly "0"; none otherwise.
std::optional<std::string_view> memory_road_reason_from(std::optional<std::string_view> web_cpu,
                                                        std::optional<std::string_view> web_gpu);
// Read at every call: the two variables decide each opening.
std::optional<std::string_view> memory_road_reason();

// The rules over a value (nothing: the variable is not set).
bool web_pace_from(std::optional<std::string_view> value);
bool off_air_pages_full_from(std::optional<std::string_view> value);

// Read once per process.
bool web_pace_enabled();
bool off_air_pages_full();

}  // namespace tandra::render
