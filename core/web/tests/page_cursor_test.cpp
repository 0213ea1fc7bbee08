#include "web/page_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::web {
namespace {

TEST(PageCursor, EveryCursorNameHasItsCodeAndBack) {
    const std::vector<std::string> names = {
        "arrow", "hand",        "text",        "wait",        "progress", "cross",
        "help",  "move",        "ew-resize",   "ns-resize",   "nwse-resize",
        "nesw-resize", "not-allowed", "grab", "grabbing", "none"};
    for (size_t code = 0; code < names.size(); ++code) {
        EXPECT_EQ(page_cursor_code(names[code]), static_cast<int32_t>(code)) << names[code];
        EXPECT_EQ(page_cursor_name(static_cast<int32_t>(code)), names[code]);
    }
    // Names the table doesn't hold, and codes outside it, are the arrow's.
    for (const char* unknown : {"", "Hand", "pointer", "hand "}) {
        EXPECT_EQ(page_cursor_code(unknown), 0) << unknown;
    }
    EXPECT_EQ(page_cursor_name(16), "arrow");
    EXPECT_EQ(page_cursor_name(-1), "arrow");
}

}  // namespace
}  // namespace tandra::web
