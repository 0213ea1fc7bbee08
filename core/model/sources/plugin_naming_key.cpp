#include "model/sources/plugin_naming_key.h"

#include <algorithm>

namespace tandra {

std::optional<std::string> plugin_naming_key(std::string_view key,
                                             std::span<const std::string_view> keys) {
    std::optional<std::string> found;
    // Candidates grow with each underscore further right, so the last one that counts is the
    // longest.
    for (size_t at = key.find('_'); at != std::string_view::npos; at = key.find('_', at + 1)) {
        std::string candidate = std::string(key.substr(0, at)) + "_name";
        if (candidate != key && std::ranges::find(keys, candidate) != keys.end()) {
            found = std::move(candidate);
        }
    }
    return found;
}

}  // namespace tandra
