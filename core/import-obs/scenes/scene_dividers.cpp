#include "import-obs/scenes/scene_dividers.h"

#include <re2/re2.h>

namespace tandra {
namespace {

const RE2& divider_pattern() {
    static const RE2 pattern(
        "^\\s*[\\[\\](){}<>=\\-_\u2014\u2013~*#|.:+\\s]{2,}(.*?)"
        "[\\[\\](){}<>=\\-_\u2014\u2013~*#|.:+\\s]{2,}\\s*$");
    return pattern;
}

std::string trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

}  // namespace

std::optional<std::string> divider_label(std::string_view scene_name) {
    std::string middle;
    if (!RE2::FullMatch(scene_name, divider_pattern(), &middle)) {
        return std::nullopt;
    }
    return trimmed(middle);
}

}  // namespace tandra
