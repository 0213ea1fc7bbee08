#include "secrets/slot_name.h"

#include <algorithm>

namespace tandra {

bool is_slot_safe(std::string_view id) {
    return std::all_of(id.begin(), id.end(), [](char c) {
        return c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
               (c >= 'a' && c <= 'z');
    });
}

std::optional<std::string> slot_name(std::string_view word, std::string_view id) {
    if (!is_slot_safe(id)) {
        return std::nullopt;
    }
    std::string name;
    name.reserve(word.size() + 1 + id.size());
    name.append(word).append(":").append(id);
    return name;
}

}  // namespace tandra
