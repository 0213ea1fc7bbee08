#include "model/text_tokens/text_keys.h"

#include "base/unicode.h"

#include <optional>

namespace tandra {
namespace {

bool is_file_name_unsafe(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        return true;
    }
    switch (c) {
        case U'"':
        case U'*':
        case U'/':
        case U':':
        case U'<':
        case U'>':
        case U'?':
        case U'\\':
        case U'|':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string loose_match_key(std::string_view text) {
    std::string key;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        if (is_alphabetic(*c) || is_number(*c)) {
            append_lower_case(key, *c);
        }
    }
    return key;
}

std::string lowercase_composed_text(std::string_view text) {
    const std::string composed = to_nfc(text);
    std::string lower;
    lower.reserve(composed.size());
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(composed, pos)) {
        append_lower_case(lower, *c);
    }
    return lower;
}

std::string file_name_safe_text(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        append_utf8(safe, is_file_name_unsafe(*c) ? U'_' : *c);
    }
    return safe;
}

}  // namespace tandra
