#include "switches/plugin_log_line.h"

#include <cstdio>

namespace tandra {

std::string plugin_log_text(std::string_view plugin, uint8_t level, std::string_view text) {
    std::string_view word = "debug";
    switch (level) {
        case 1: word = "error"; break;
        case 2: word = "warning"; break;
        case 3: word = "info"; break;
        default: break;
    }
    std::string line = "tandra-plugin [";
    line += plugin;
    line += "] ";
    line += word;
    line += ": ";
    line += text;
    return line;
}

void plugin_log_line(std::string_view plugin, uint8_t level, std::string_view text) {
    const std::string line = plugin_log_text(plugin, level, text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace tandra
