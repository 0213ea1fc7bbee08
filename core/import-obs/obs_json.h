#pragma once
// Reading members of an OBS file's objects: a member of the wrong JSON type counts as missing.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "json/value.h"

namespace tandra::obs_json {

inline const json::Value* member(const json::Value& value, std::string_view key) {
    return value.is_object() ? value.find(key) : nullptr;
}

inline const json::Value* object_member(const json::Value& value, std::string_view key) {
    const json::Value* found = member(value, key);
    return found != nullptr && found->is_object() ? found : nullptr;
}

inline const std::string* text_member(const json::Value& value, std::string_view key) {
    const json::Value* found = member(value, key);
    return found != nullptr ? found->if_string() : nullptr;
}

inline std::string text_or(const json::Value& value, std::string_view key,
                           std::string_view fallback) {
    const std::string* text = text_member(value, key);
    return text != nullptr ? *text : std::string(fallback);
}

// Any of the three number forms, as a double.
inline std::optional<double> number(const json::Value* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* u = std::get_if<uint64_t>(&value->data)) {
        return static_cast<double>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&value->data)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&value->data)) {
        return *d;
    }
    return std::nullopt;
}

inline std::optional<double> number_member(const json::Value& value, std::string_view key) {
    return number(member(value, key));
}

// A number written without fraction; `above_range` stands for an unsigned value past the
// signed 64-bit range.
inline std::optional<int64_t> integer_member(const json::Value& value, std::string_view key,
                                             std::optional<int64_t> above_range) {
    const json::Value* found = member(value, key);
    if (found == nullptr) {
        return std::nullopt;
    }
    if (const auto* u = std::get_if<uint64_t>(&found->data)) {
        if (*u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return above_range;
        }
        return static_cast<int64_t>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&found->data)) {
        return *i;
    }
    return std::nullopt;
}

inline std::optional<uint64_t> unsigned_member(const json::Value& value, std::string_view key) {
    const json::Value* found = member(value, key);
    const auto* u = found != nullptr ? std::get_if<uint64_t>(&found->data) : nullptr;
    return u != nullptr ? std::optional<uint64_t>(*u) : std::nullopt;
}

inline std::optional<bool> bool_member(const json::Value& value, std::string_view key) {
    const json::Value* found = member(value, key);
    const bool* flag = found != nullptr ? found->if_bool() : nullptr;
    return flag != nullptr ? std::optional<bool>(*flag) : std::nullopt;
}

// True only when the member is the boolean true.
inline bool is_true(const json::Value& value, std::string_view key) {
    return bool_member(value, key).value_or(false);
}

// An object member's "x" and "y" numbers, each 0 when missing; (0, 0) without the object.
inline std::pair<double, double> read_vec2(const json::Value& value, std::string_view key) {
    const json::Value* pair = object_member(value, key);
    if (pair == nullptr) {
        return {0, 0};
    }
    return {number_member(*pair, "x").value_or(0), number_member(*pair, "y").value_or(0)};
}

// The value an RFC 6901 pointer names ("" is the value itself), or none. "~1" stands for "/"
// and "~0" for "~"; an array index is decimal digits without a leading zero.
inline const json::Value* at_pointer(const json::Value& value, std::string_view pointer) {
    const json::Value* at = &value;
    if (pointer.empty()) {
        return at;
    }
    if (pointer.front() != '/') {
        return nullptr;
    }
    size_t start = 1;
    for (;;) {
        const size_t end = pointer.find('/', start);
        const std::string_view raw = pointer.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string token;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '~' && i + 1 < raw.size() && (raw[i + 1] == '0' || raw[i + 1] == '1')) {
                token += raw[i + 1] == '0' ? '~' : '/';
                ++i;
            } else if (raw[i] == '~') {
                return nullptr;
            } else {
                token += raw[i];
            }
        }
        if (const json::Array* items = at->if_array()) {
            const bool digits = !token.empty() && (token == "0" || token.front() != '0') &&
                                token.find_first_not_of("0123456789") == std::string::npos &&
                                token.size() < 19;
            if (!digits || std::stoull(token) >= items->size()) {
                return nullptr;
            }
            at = &(*items)[std::stoull(token)];
        } else if (at->is_object()) {
            at = at->find(token);
            if (at == nullptr) {
                return nullptr;
            }
        } else {
            return nullptr;
        }
        if (end == std::string_view::npos) {
            return at;
        }
        start = end + 1;
    }
}

}  // namespace tandra::obs_json
