#include "model/devices/size_number.h"

#include <algorithm>
#include <charconv>

#include "base/unicode.h"

namespace tandra {

std::optional<uint32_t> parse_size_number(std::string_view text) {
    text = trim_white_space(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace tandra
