#include "web/page_cursor.h"

#include <array>

namespace tandra::web {

namespace {
constexpr std::array<std::string_view, 16> names = {
    "arrow",       "hand", "text",      "wait",      "progress",    "cross",
    "help",        "move", "ew-resize", "ns-resize", "nwse-resize", "nesw-resize",
    "not-allowed", "grab", "grabbing",  "none"};
}  // namespace

std::string_view page_cursor_name(int32_t code) {
    return code >= 0 && static_cast<size_t>(code) < names.size() ? names[static_cast<size_t>(code)]
                                                                   : names[0];
}

int32_t page_cursor_code(std::string_view name) {
    for (size_t code = 0; code < names.size(); ++code) {
        if (names[code] == name) {
            return static_cast<int32_t>(code);
        }
    }
    return 0;
}

}  // namespace tandra::web
