#include "answers/replies/collect_steps.h"

#include <array>

namespace tandra {

std::string platform_display_name(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> names = {{
        {"kick", "Kick"},
        {"tandra", "Tandra"},
        {"orbisk", "Orbisk"},
        {"twitch", "Twitch"},
        {"youtube", "YouTube"},
        {"owncast", "Owncast"},
    }};
    for (const auto& [platform, name] : names) {
        if (platform == key) {
            return std::string(name);
        }
    }
    return std::string(key);
}

std::vector<std::string> platform_display_names(std::span<const std::string> keys) {
    return collect_each(keys, [](const std::string& key) { return platform_display_name(key); });
}

}  // namespace tandra
