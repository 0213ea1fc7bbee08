#include "ffi/replies/c_arguments.h"

#include <filesystem>
#include <system_error>

#include "base/unicode.h"

namespace tandra {

std::optional<std::string_view> optional_c_text(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string_view view(text);
    if (!is_valid_utf8(view)) {
        return std::nullopt;
    }
    return view;
}

std::optional<std::string> optional_existing_path(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(std::filesystem::path(path), error);
    if (error || !std::filesystem::exists(status)) {
        return std::nullopt;
    }
    return std::string(path);
}

std::optional<Uuid> uuid_from_json(const json::Value& value) {
    const std::string* text = value.if_string();
    if (text == nullptr) {
        return std::nullopt;
    }
    return parse_uuid_opt(*text);
}

std::optional<Uuid> uuid_member(const json::Value& object, std::string_view name) {
    if (object.if_object() == nullptr) {
        return std::nullopt;
    }
    const json::Value* member = object.find(name);
    return member != nullptr ? uuid_from_json(*member) : std::nullopt;
}

}  // namespace tandra
