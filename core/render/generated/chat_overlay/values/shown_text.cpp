#include "render/generated/chat_overlay/values/shown_text.h"

#include <optional>

#include "base/unicode.h"

namespace tandra::chat_overlay {

bool is_hidden_character(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

namespace {
bool breaks_line(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x85;
}
}  // namespace

std::string shown_text(std::string_view text, size_t limit) {
    std::string out;
    out.reserve(text.size() < 4 * limit ? text.size() : 4 * limit);
    size_t kept = 0;
    size_t pos = 0;
    while (kept < limit) {
        std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (!c) {
            break;
        }
        if (breaks_line(*c)) {
            out += ' ';
        } else if (is_hidden_character(*c)) {
            continue;
        } else {
            append_utf8(out, *c);
        }
        ++kept;
    }
    return out;
}

std::string_view first_characters(std::string_view text, size_t limit) {
    size_t pos = 0;
    for (size_t n = 0; n < limit; ++n) {
        if (!decode_utf8_at(text, pos)) {
            break;
        }
    }
    return text.substr(0, pos);
}

}  // namespace tandra::chat_overlay
