#include "model/automation/picture_library.h"

#include <algorithm>

namespace tandra {

std::optional<dynamic::Library> dynamic_source_library(const Source& source) {
    if (source.type_id != "tandra.dynamic") {
        return std::nullopt;
    }
    const Value* setting = find_property(source.props, "library");
    if (setting == nullptr) {
        return dynamic::Library{};
    }
    const auto* opaque = value_if<ValueKind::opaque>(*setting);
    if (opaque == nullptr) {
        return std::nullopt;
    }
    auto library = json::read_value<dynamic::Library>(opaque->value);
    if (!library) {
        return std::nullopt;
    }
    return std::move(*library);
}

bool dynamic_refers_to(const Uuid& node, const dynamic::Library& library) {
    return library.fallback == node ||
           std::ranges::any_of(library.items,
                               [&](const dynamic::Item& item) { return item.source == node; });
}

}  // namespace tandra
