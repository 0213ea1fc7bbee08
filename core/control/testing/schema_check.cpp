#include "control/testing/schema_check.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <variant>

#include "base/unicode.h"
#include "json/write.h"

namespace tandra::control::testing {

namespace {

std::optional<double> number_of(const json::Value& value) {
    if (const auto* u = std::get_if<uint64_t>(&value.data)) {
        return static_cast<double>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&value.data)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&value.data)) {
        return *d;
    }
    return std::nullopt;
}

// JSON Schema's equality: numbers by value (1 equals 1.0), the rest structurally.
bool json_equal(const json::Value& a, const json::Value& b) {
    std::optional<double> x = number_of(a);
    std::optional<double> y = number_of(b);
    if (x || y) {
        return x && y && *x == *y;
    }
    if (a.is_array() && b.is_array()) {
        const json::Array& l = *a.if_array();
        const json::Array& r = *b.if_array();
        if (l.size() != r.size()) {
            return false;
        }
        for (size_t i = 0; i < l.size(); ++i) {
            if (!json_equal(l[i], r[i])) {
                return false;
            }
        }
        return true;
    }
    if (a.is_object() && b.is_object()) {
        const json::Object& l = *a.if_object();
        const json::Object& r = *b.if_object();
        if (l.size() != r.size()) {
            return false;
        }
        for (const auto& [key, member] : l) {
            const auto other = r.find(key);
            if (other == r.end() || !json_equal(member, other->second)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

bool has_type(std::string_view type, const json::Value& value) {
    if (type == "null") {
        return value.is_null();
    }
    if (type == "boolean") {
        return value.if_bool() != nullptr;
    }
    if (type == "string") {
        return value.is_string();
    }
    if (type == "array") {
        return value.is_array();
    }
    if (type == "object") {
        return value.is_object();
    }
    if (type == "number") {
        return value.is_number();
    }
    if (type == "integer") {
        std::optional<double> number = number_of(value);
        return number && std::isfinite(*number) && std::floor(*number) == *number;
    }
    return false;
}

bool is_uuid_text(std::string_view text) {
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> failure(const std::string& where, std::string why) {
    return (where.empty() ? std::string("value") : where) + ": " + std::move(why);
}

std::optional<std::string> check(const json::Value& schema, const json::Value& value,
                                 const std::string& where);

std::optional<std::string> check_type(const json::Value& type, const json::Value& value,
                                      const std::string& where) {
    if (const std::string* one = type.if_string()) {
        if (!has_type(*one, value)) {
            return failure(where, "not of type " + *one);
        }
        return std::nullopt;
    }
    if (const json::Array* list = type.if_array()) {
        for (const json::Value& item : *list) {
            if (item.if_string() != nullptr && has_type(*item.if_string(), value)) {
                return std::nullopt;
            }
        }
        return failure(where, "not of type " + json::to_compact_text(type));
    }
    return std::nullopt;
}

std::optional<std::string> check_object(const json::Object& rules, const json::Object& object,
                                        const std::string& where) {
    const auto properties = rules.find("properties");
    const json::Object* listed =
        properties != rules.end() ? properties->second.if_object() : nullptr;
    if (const auto required = rules.find("required"); required != rules.end()) {
        if (const json::Array* names = required->second.if_array()) {
            for (const json::Value& name : *names) {
                if (name.if_string() != nullptr && !object.contains(*name.if_string())) {
                    return failure(where, "lacks \"" + *name.if_string() + "\"");
                }
            }
        }
    }
    const auto additional = rules.find("additionalProperties");
    for (const auto& [key, member] : object) {
        const std::string path = where + "/" + key;
        if (listed != nullptr) {
            if (const auto rule = listed->find(key); rule != listed->end()) {
                if (auto why = check(rule->second, member, path)) {
                    return why;
                }
                continue;
            }
        }
        if (additional != rules.end()) {
            if (auto why = check(additional->second, member, path)) {
                return additional->second.if_bool() != nullptr
                           ? failure(where, "has no member \"" + key + "\"")
                           : why;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> check_array(const json::Object& rules, const json::Array& items,
                                       const std::string& where) {
    if (const auto rule = rules.find("items"); rule != rules.end()) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (auto why = check(rule->second, items[i], where + "/" + std::to_string(i))) {
                return why;
            }
        }
    }
    if (const auto least = rules.find("minItems"); least != rules.end()) {
        if (std::optional<double> n = number_of(least->second); n && items.size() < *n) {
            return failure(where, "too few items");
        }
    }
    if (const auto most = rules.find("maxItems"); most != rules.end()) {
        if (std::optional<double> n = number_of(most->second); n && items.size() > *n) {
            return failure(where, "too many items");
        }
    }
    if (const auto unique = rules.find("uniqueItems"); unique != rules.end()) {
        if (unique->second.if_bool() != nullptr && *unique->second.if_bool()) {
            for (size_t i = 0; i < items.size(); ++i) {
                for (size_t j = i + 1; j < items.size(); ++j) {
                    if (json_equal(items[i], items[j])) {
                        return failure(where, "items are not unique");
                    }
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> check_bounds(const json::Object& rules, const json::Value& value,
                                        const std::string& where) {
    if (std::optional<double> number = number_of(value)) {
        if (const auto low = rules.find("minimum"); low != rules.end()) {
            if (std::optional<double> n = number_of(low->second); n && *number < *n) {
                return failure(where, "below the minimum");
            }
        }
        if (const auto high = rules.find("maximum"); high != rules.end()) {
            if (std::optional<double> n = number_of(high->second); n && *number > *n) {
                return failure(where, "above the maximum");
            }
        }
    }
    if (const std::string* text = value.if_string()) {
        const size_t length = count_scalars(*text);
        if (const auto low = rules.find("minLength"); low != rules.end()) {
            if (std::optional<double> n = number_of(low->second); n && length < *n) {
                return failure(where, "too short");
            }
        }
        if (const auto high = rules.find("maxLength"); high != rules.end()) {
            if (std::optional<double> n = number_of(high->second); n && length > *n) {
                return failure(where, "too long");
            }
        }
        if (const auto format = rules.find("format"); format != rules.end()) {
            if (format->second.if_string() != nullptr && *format->second.if_string() == "uuid" &&
                !is_uuid_text(*text)) {
                return failure(where, "not a uuid");
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> check(const json::Value& schema, const json::Value& value,
                                 const std::string& where) {
    if (const bool* flag = schema.if_bool()) {
        return *flag ? std::nullopt : failure(where, "allowed by no schema");
    }
    const json::Object* rules = schema.if_object();
    if (rules == nullptr) {
        return std::nullopt;
    }
    if (const auto type = rules->find("type"); type != rules->end()) {
        if (auto why = check_type(type->second, value, where)) {
            return why;
        }
    }
    if (const auto fixed = rules->find("const"); fixed != rules->end()) {
        if (!json_equal(fixed->second, value)) {
            return failure(where, "not " + json::to_compact_text(fixed->second));
        }
    }
    if (const auto words = rules->find("enum"); words != rules->end()) {
        bool listed = false;
        if (const json::Array* options = words->second.if_array()) {
            for (const json::Value& option : *options) {
                listed = listed || json_equal(option, value);
            }
        }
        if (!listed) {
            return failure(where, "not one of " + json::to_compact_text(words->second));
        }
    }
    if (const auto alternatives = rules->find("oneOf"); alternatives != rules->end()) {
        size_t matches = 0;
        if (const json::Array* list = alternatives->second.if_array()) {
            for (const json::Value& alternative : *list) {
                matches += check(alternative, value, where) ? 0 : 1;
            }
        }
        if (matches != 1) {
            return failure(where, "matches " + std::to_string(matches) +
                                      " of the oneOf alternatives, not one");
        }
    }
    if (const json::Object* object = value.if_object()) {
        if (auto why = check_object(*rules, *object, where)) {
            return why;
        }
    }
    if (const json::Array* items = value.if_array()) {
        if (auto why = check_array(*rules, *items, where)) {
            return why;
        }
    }
    return check_bounds(*rules, value, where);
}

}  // namespace

std::optional<std::string> schema_violation(const json::Value& schema, const json::Value& value) {
    return check(schema, value, "");
}

}  // namespace tandra::control::testing
