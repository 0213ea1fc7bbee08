#include "control/compat/fields.h"

#include <charconv>

#include "json/number_value.h"

namespace tandra::control::compat {

std::expected<const json::Value*, Failure> field(const json::Value& data, std::string_view name) {
    if (!data.is_object()) {
        return failed(301, "requestData must be an object for this request");
    }
    const json::Value* value = data.find(name);
    if (value == nullptr) {
        return failed(300, "Missing field: " + std::string(name));
    }
    return value;
}

std::string bound_text(double value) {
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return std::string(text, written.ptr);
}

std::expected<double, Failure> number_field(const json::Value& data, std::string_view name,
                                            double low, double high) {
    auto value = field(data, name);
    if (!value) {
        return std::unexpected(value.error());
    }
    const std::optional<double> number = json::number_value(*value);
    if (!number) {
        return failed(401, std::string(name) + " must be a number");
    }
    if (!(*number >= low && *number <= high)) {
        return failed(402, std::string(name) + " must be from " + bound_text(low) + " to " +
                               bound_text(high));
    }
    return *number;
}

std::expected<std::string, Failure> string_field(const json::Value& data, std::string_view name) {
    auto value = field(data, name);
    if (!value) {
        return std::unexpected(value.error());
    }
    const std::string* text = (*value)->if_string();
    if (text == nullptr) {
        return failed(401, std::string(name) + " must be a string");
    }
    if (text->empty()) {
        return failed(403, std::string(name) + " must not be empty");
    }
    return *text;
}

std::expected<bool, Failure> bool_field(const json::Value& data, std::string_view name) {
    auto value = field(data, name);
    if (!value) {
        return std::unexpected(value.error());
    }
    const bool* flag = (*value)->if_bool();
    if (flag == nullptr) {
        return failed(401, std::string(name) + " must be a boolean");
    }
    return *flag;
}

}  // namespace tandra::control::compat
