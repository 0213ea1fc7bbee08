#include "render/sources/source_probes/device_identity.h"

#include <fmt/format.h>

#include "json/write.h"

namespace tandra::render {

namespace {

// A length ahead of the bytes: no content can be read as another.
void append_counted(std::string& out, std::string_view text) {
    fmt::format_to(std::back_inserter(out), "{}:", text.size());
    out.append(text);
}

// Hexadecimal floats keep every bit of the number.
void append_numbers(std::string& out, std::initializer_list<double> numbers) {
    bool first = true;
    for (const double n : numbers) {
        fmt::format_to(std::back_inserter(out), "{}{:a}", first ? "" : ",", n);
        first = false;
    }
}

}  // namespace

std::string property_text_form(const Value* value) {
    if (value == nullptr) {
        return "absent";
    }
    std::string out(kind_word(kind_of(*value)));
    out.push_back('(');
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                out.append(v ? "true" : "false");
            } else if constexpr (std::is_same_v<T, int64_t>) {
                fmt::format_to(std::back_inserter(out), "{}", v);
            } else if constexpr (std::is_same_v<T, double>) {
                append_numbers(out, {v});
            } else if constexpr (std::is_same_v<T, std::pair<double, double>>) {
                append_numbers(out, {v.first, v.second});
            } else if constexpr (std::is_same_v<T, std::array<double, 4>>) {
                append_numbers(out, {v[0], v[1], v[2], v[3]});
            } else if constexpr (std::is_same_v<T, Rgba>) {
                append_numbers(out, {v.r, v.g, v.b, v.a});
            } else if constexpr (std::is_same_v<T, PropertyNodeRef>) {
                out.append(v.node ? uuid_text(*v.node) : "none");
            } else if constexpr (std::is_same_v<T, PropertyOpaque>) {
                append_counted(out, json::to_compact_text(v.value));
            } else {
                append_counted(out, v.text);
            }
        },
        static_cast<const ValueVariant&>(*value));
    out.push_back(')');
    return out;
}

std::string capture_device_identity(const PropertyBag& props) {
    std::string identity = property_text_form(find_property(props, "device"));
    identity.push_back('\x01');
    identity.append(property_text_form(find_property(props, "device_identity")));
    return identity;
}

}  // namespace tandra::render
