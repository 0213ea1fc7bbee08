#pragma once
// A line a plug-in wrote, as the core writes it to standard error:
// "tandra-plugin [" + id + "] " + level + ": " + text, level 1 "error", 2 "warning", 3 "info" and
// every other level "debug".

#include <cstdint>
#include <string>
#include <string_view>

namespace tandra {

std::string plugin_log_text(std::string_view plugin, uint8_t level, std::string_view text);

// Writes the line and a line feed to standard error.
void plugin_log_line(std::string_view plugin, uint8_t level, std::string_view text);

}  // namespace tandra
