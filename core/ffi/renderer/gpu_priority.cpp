#include "ffi/renderer/gpu_priority.h"

#include <charconv>

namespace tandra {

std::string_view gpu_priority_word(int32_t mode) {
    switch (mode) {
        case 1: return "stream first";
        case 2: return "Windows decides";
        default: return "balanced";
    }
}

std::string gpu_priority_line(int32_t mode, const char* override_text) {
    std::string from = "the settings";
    if (override_text) {
        const std::string_view text(override_text);
        int32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc{} && end == text.data() + text.size() && !text.empty()) {
            mode = value;
            from = "TANDRA_GPU_PRIORITY";
        }
    }
    return "[gpu] GPU priority " + std::string(gpu_priority_word(mode)) + " (from " + from +
           "): this system has no GPU priority class, the card schedules as it does\n";
}

}  // namespace tandra
