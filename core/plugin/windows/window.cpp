#include "plugin/windows/window.h"

#include <variant>

#include "base/unicode.h"
#include "json/write.h"
#include "plugin/schema_checks.h"

namespace tandra::plugin {

Result<Window> parse_window_description(std::string_view key, std::string_view description) {
    if (description.size() > max_window_description) {
        return fail("window description is too large");
    }
    auto window = json::read_text<Window>(description);
    if (!window) {
        return fail(window.error().message);
    }
    TRY(check_window(key, *window));
    return std::move(*window);
}

Result<void> check_window(std::string_view key, const Window& window) {
    const bool sized = window.width >= 160 && window.width <= 2048 && window.height >= 160 &&
                       window.height <= 2048;
    if (!is_prop_key(key) || trim_white_space(window.title).empty() ||
        window.title.size() > 256 || !sized) {
        return fail("invalid window key, title, or size");
    }
    TRY(check_schema(window.schema));
    size_t previews = 0;
    for (const Prop* prop : all_props(window.schema)) {
        previews += std::holds_alternative<Preview>(prop->kind) ? 1 : 0;
    }
    if (previews > 1) {
        return fail("a window has at most one preview");
    }
    return check_window_values(window, window.values);
}

Result<void> check_window_values(const Window& window, const json::Object& values) {
    for (const auto& [key, value] : values) {
        const Prop* prop = find_prop(window.schema, key);
        if (prop == nullptr) {
            return fail("unknown window property");
        }
        if (!prop_accepts(*prop, value)) {
            return fail("invalid window value for " + key);
        }
    }
    if (json::to_compact_text(json::Value(values)).size() > max_window_values) {
        return fail("window values are too large");
    }
    return {};
}

json::Value window_to_json(const Window& window) {
    json::Object object;
    object["title"] = window.title;
    object["width"] = window.width;
    object["height"] = window.height;
    object["modal"] = window.modal;
    auto schema = schema_document(window.schema);
    object["schema"] = schema ? std::move(*schema) : json::Value(json::Object{{"props", json::Array{}}});
    object["values"] = window.values;
    return object;
}

}  // namespace tandra::plugin
