#include "model/devices/device_text.h"

#include <cstddef>

#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra {
namespace {

bool is_hex_digit(char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_alphanumeric(char32_t c) {
    return is_alphabetic(c) || is_number(c);
}

// The system's "<digits>- " numbering at the start of `text`, or 0 bytes when there is none.
size_t numbering_length(std::string_view text) {
    size_t digits = 0;
    while (digits < text.size() && is_ascii_digit(text[digits])) {
        ++digits;
    }
    return digits > 0 && text.substr(digits).starts_with("- ") ? digits + 2 : 0;
}

// The comparison form of one side of normalize_id_text.
std::string id_comparison_text(std::string_view text) {
    text = trim_white_space(text);
    while (text.starts_with('{')) {
        text.remove_prefix(1);
    }
    while (text.ends_with('}')) {
        text.remove_suffix(1);
    }
    return ascii_lowered(text);
}

// The scalar that ends just before byte `at` of valid UTF-8 text.
char32_t scalar_before(std::string_view text, size_t at) {
    size_t start = at - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    return decode_utf8_at(text, start).value_or(replacement_character);
}

char32_t scalar_at(std::string_view text, size_t at) {
    return decode_utf8_at(text, at).value_or(replacement_character);
}

// The four hexadecimal digits right after the first `tag` in ASCII-lowered `path`.
std::optional<std::string> hex_field_after(std::string_view path, std::string_view tag) {
    const size_t at = path.find(tag);
    if (at == std::string_view::npos || path.size() - (at + tag.size()) < 4) {
        return std::nullopt;
    }
    std::string field(path.substr(at + tag.size(), 4));
    for (char& c : field) {
        if (!is_hex_digit(c)) {
            return std::nullopt;
        }
        c = ascii_upper(c);
    }
    return field;
}

std::optional<std::string> joined_fields(std::string_view path, std::string_view first_tag,
                                         std::string_view second_tag) {
    std::optional<std::string> first = hex_field_after(path, first_tag);
    std::optional<std::string> second = hex_field_after(path, second_tag);
    if (!first || !second) {
        return std::nullopt;
    }
    return *first + ":" + *second;
}

}  // namespace

std::string normalized_id(std::string_view text) {
    text = trim_white_space(text);
    while (!text.empty() && (text.front() == '{' || text.front() == '}')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == '{' || text.back() == '}')) {
        text.remove_suffix(1);
    }
    return ascii_lowered(text);
}

bool normalize_id_text(std::optional<std::string_view> a, std::optional<std::string_view> b) {
    if (!a || !b || trim_white_space(*a).empty()) {
        return false;
    }
    return id_comparison_text(*a) == id_comparison_text(*b);
}

bool id_texts_equal(std::string_view a, std::string_view b) {
    return id_comparison_text(a) == id_comparison_text(b);
}

std::string normalize_device_name(std::string_view name) {
    std::string_view text = trim_white_space(name);
    text.remove_prefix(numbering_length(text));
    std::string out(text);
    const size_t bracket = out.find('(');
    if (bracket != std::string::npos) {
        out.erase(bracket + 1, numbering_length(std::string_view(out).substr(bracket + 1)));
    }
    return out;
}

bool name_contains_word(std::string_view haystack, std::string_view needle) {
    const std::string word = to_lower(trim_white_space(normalize_device_name(needle)));
    size_t alphanumerics = 0;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(word, pos)) {
        alphanumerics += is_alphanumeric(*c) ? 1 : 0;
    }
    if (alphanumerics < 4) {
        return false;
    }
    // Both texts are valid UTF-8 once lowered, so every byte match starts and ends on a scalar.
    const std::string text = to_lower(normalize_device_name(haystack));
    for (size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + word.size())) {
        const size_t end = at + word.size();
        const bool free_before = at == 0 || !is_alphanumeric(scalar_before(text, at));
        const bool free_after = end == text.size() || !is_alphanumeric(scalar_at(text, end));
        if (free_before && free_after) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> usb_or_pci_id(std::string_view path) {
    const std::string lowered = ascii_lowered(path);
    if (std::optional<std::string> usb = joined_fields(lowered, "vid_", "pid_")) {
        return usb;
    }
    return joined_fields(lowered, "ven_", "dev_");
}

std::optional<std::string_view> serial_segment(std::string_view segment) {
    if (segment.data() == nullptr || segment.empty() ||
        segment.find('&') != std::string_view::npos) {
        return std::nullopt;
    }
    return segment;
}

}  // namespace tandra
