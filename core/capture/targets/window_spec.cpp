#include "capture/targets/window_spec.h"

#include <vector>

namespace tandra::capture {

namespace {

std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t at = 0;
    while (true) {
        const size_t next = text.find(from, at);
        out.append(text.substr(at, next - at));
        if (next == std::string_view::npos) {
            return out;
        }
        out.append(to);
        at = next + from.size();
    }
}

std::string encoded_part(std::string_view part) {
    return replaced(replaced(part, "#", "#22"), ":", "#3A");
}

std::string decoded_part(std::string_view part) {
    return replaced(replaced(part, "#3A", ":"), "#22", "#");
}

}  // namespace

std::string encode_window_spec(std::string_view title, std::string_view class_name,
                               std::string_view exe) {
    return encoded_part(title) + ":" + encoded_part(class_name) + ":" + encoded_part(exe);
}

std::optional<WindowSpec> parse_saved_window_spec(std::string_view saved, uint8_t match_mode) {
    std::vector<std::string_view> parts;
    size_t at = 0;
    while (parts.size() < 4) {
        const size_t next = saved.find(':', at);
        parts.push_back(saved.substr(at, next - at));
        if (next == std::string_view::npos) {
            break;
        }
        at = next + 1;
    }
    if (parts.size() < 3) {
        return std::nullopt;
    }
    return WindowSpec{decoded_part(parts[0]), decoded_part(parts[1]), decoded_part(parts[2]),
                      match_mode};
}

std::string saved_window_title(std::string_view saved) {
    return decoded_part(saved.substr(0, saved.find(':')));
}

}  // namespace tandra::capture
