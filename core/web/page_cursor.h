#pragma once
// The mouse cursors a page can ask for, by the names the browser code gives them, and the codes
// the interactive view mirrors them by.

#include <cstdint>
#include <string_view>

namespace tandra::web {

// 0 arrow, 1 hand, 2 text, 3 wait, 4 progress, 5 cross, 6 help, 7 move, 8 ew-resize,
// 9 ns-resize, 10 nwse-resize, 11 nesw-resize, 12 not-allowed, 13 grab, 14 grabbing, 15 none;
// every other name is the arrow's 0.
int32_t page_cursor_code(std::string_view name);
// The name of a code, the arrow's for a code outside the table.
std::string_view page_cursor_name(int32_t code);

}  // namespace tandra::web
