#pragma once
// A described record passed to the C interface as JSON text: absent for a null pointer, bytes
// that are not UTF-8 or a text that does not read as the record (with only white space after).

#include <optional>
#include <utility>

#include "base/unicode.h"
#include "json/record_io.h"

namespace tandra {

template <typename T>
std::optional<T> record_argument(const char* text) {
    if (text == nullptr || !is_valid_utf8(text)) {
        return std::nullopt;
    }
    auto read = json::read_text<T>(text);
    return read ? std::optional<T>(std::move(*read)) : std::nullopt;
}

}  // namespace tandra
