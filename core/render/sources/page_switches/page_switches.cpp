#include "render/sources/page_switches/page_switches.h"

#include <cstdlib>

#include "base/unicode.h"

namespace tandra::render {

namespace {

// The trimmed value equals `word` with ASCII letters compared without case.
bool is_word(std::string_view value, std::string_view word) {
    const std::string_view trimmed = trim_white_space(value);
    if (trimmed.size() != word.size()) {
        return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        char c = trimmed[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

std::optional<std::string_view> environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

}  // namespace

std::optional<std::string_view> memory_road_reason_from(std::optional<std::string_view> web_cpu,
                                                        std::optional<std::string_view> web_gpu) {
    if (web_cpu == "1") {
        return "TANDRA_WEB_CPU=1";
    }
    if (web_gpu == "0") {
        return "TANDRA_WEB_GPU=0";
    }
    return std::nullopt;
}

std::optional<std::string_view> memory_road_reason() {
    return memory_road_reason_from(environment("TANDRA_WEB_CPU"), environment("TANDRA_WEB_GPU"));
}

bool web_pace_from(std::optional<std::string_view> value) {
    if (!value || !is_valid_utf8(*value)) {
        return true;
    }
    return !is_word(*value, "off");
}

bool off_air_pages_full_from(std::optional<std::string_view> value) {
    if (!value || !is_valid_utf8(*value)) {
        return false;
    }
    return is_word(*value, "full");
}

bool web_pace_enabled() {
    static const bool enabled = web_pace_from(environment("TANDRA_WEB_PACE"));
    return enabled;
}

bool off_air_pages_full() {
    static const bool full = off_air_pages_full_from(environment("TANDRA_OFF_AIR_PAGES"));
    return full;
}

}  // namespace tandra::render
