#include "bundle/records/documents/plugin_lists.h"

#include <algorithm>


namespace tandra::bundle {

std::optional<std::string_view> first_unknown_kind(std::span<const std::string> kinds) {
    for (const std::string& kind : kinds) {
        if (std::ranges::find(plugin_kinds, std::string_view(kind)) == std::end(plugin_kinds)) {
            return kind;
        }
    }
    return std::nullopt;
}

bool has_kind(std::span<const std::string> kinds, std::string_view kind) {
    return std::ranges::any_of(kinds, [&](const std::string& k) { return k == kind; });
}

bool type_listed(std::span<const ListedType> types, std::string_view id) {
    return std::ranges::any_of(types, [&](const ListedType& t) { return t.id == id; });
}

std::optional<BinaryEntry> binary_for_this_platform(std::span<const BinaryEntry> binaries) {
    for (const BinaryEntry& entry : binaries) {
        if (entry.first == this_platform) {
            return entry;
        }
    }
    return std::nullopt;
}

}  // namespace tandra::bundle
