#include "model/records/values/property_bag.h"

namespace tandra {

const Value* find_property(const PropertyBag& bag, std::string_view name) {
    auto it = bag.values.find(name);
    return it != bag.values.end() ? &it->second : nullptr;
}

std::optional<double> number_property(const PropertyBag& bag, std::string_view name) {
    const Value* v = find_property(bag, name);
    return v != nullptr ? as_number(*v) : std::nullopt;
}

std::optional<std::string_view> text_property(const PropertyBag& bag, std::string_view name) {
    const Value* v = find_property(bag, name);
    return v != nullptr ? as_text(*v) : std::nullopt;
}

std::optional<bool> switch_property(const PropertyBag& bag, std::string_view name) {
    const Value* v = find_property(bag, name);
    return v != nullptr ? as_switch(*v) : std::nullopt;
}

std::optional<Rgba> color_property(const PropertyBag& bag, std::string_view name) {
    const Value* v = find_property(bag, name);
    return v != nullptr ? as_color(*v) : std::nullopt;
}

}  // namespace tandra
