#include "audio/application/name_key.h"

#include <optional>

#include "base/unicode.h"

namespace tandra::audio {

std::string name_key(std::string_view text) {
    std::string key;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        // An ill-formed byte reads as U+FFFD, which is neither a letter nor a number.
        if (is_alphabetic(*c) || is_number(*c)) {
            append_lower_case(key, *c);
        }
    }
    return key;
}

}  // namespace tandra::audio
