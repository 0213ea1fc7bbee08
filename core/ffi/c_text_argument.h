#pragma once
// A borrowed C text argument as the core reads it: a null pointer or text that is not UTF-8
// counts as the empty text.

#include <string_view>

#include "base/unicode.h"

namespace tandra {

inline std::string_view c_text_argument(const char* text) {
    if (text == nullptr) {
        return {};
    }
    std::string_view view(text);
    return is_valid_utf8(view) ? view : std::string_view();
}

// A C text argument an entry cannot take: null, or not UTF-8.
inline bool bad_c_text(const char* text) {
    return text == nullptr || c_text_argument(text).data() == nullptr;
}

}  // namespace tandra
