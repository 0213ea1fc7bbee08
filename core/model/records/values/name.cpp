#include "model/records/values/name.h"

#include "base/unicode.h"

#include <fmt/format.h>

namespace tandra {
namespace {

bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

// One shared empty text, so that building records with placeholder names allocates nothing.
Name::Name() {
    static const std::shared_ptr<const std::string> empty = std::make_shared<const std::string>();
    text_ = empty;
}

std::string_view name_error_text(NameError error) {
    static const std::string too_long =
        fmt::format("a name can be at most {} characters", max_name_length);
    switch (error) {
        case NameError::Empty:
            return "a name can't be empty";
        case NameError::TooLong:
            return too_long;
        case NameError::ControlChar:
            return "a name can't contain control characters";
    }
    return "invalid name";
}

// Normalising before trimming and counting lets a decomposed name of up to twice the limit in
// scalars pass, and reports an over-long name as too long even when it also holds a control.
std::expected<Name, NameError> parse_name(std::string_view text) {
    const std::string normalised = to_nfc(text);
    const std::string_view trimmed = trim_white_space(normalised);
    if (trimmed.empty()) {
        return std::unexpected(NameError::Empty);
    }
    if (count_scalars(trimmed) > max_name_length) {
        return std::unexpected(NameError::TooLong);
    }
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(trimmed, pos)) {
        if (is_control(*c)) {
            return std::unexpected(NameError::ControlChar);
        }
    }
    return Name(std::string(trimmed));
}

// Folding can leave a sequence that composes, so the folded text is normalised again: otherwise
// U+03AA U+0301 (folded: U+03CA U+0301) and U+0390 (folded: U+03B9 U+0308 U+0301), which are the
// same word in different letter case, would get different keys.
NameKey name_key(std::string_view text) {
    return NameKey(to_nfc(fold_case(to_nfc(trim_white_space(text)))));
}

NameKey name_key(const Name& name) {
    return name_key(name.text());
}

}  // namespace tandra
