#pragma once
// A page's input event as the browser helper's command line for it: the page number, "input",
// the event word and its operands in decimal, the flag word masked to the bits the link carries
// (0x23FF) and text in Base64.

#include <cstdint>
#include <string>

#include "web/page_input.h"

namespace tandra::web {

std::string page_input_line(uint64_t page, const PageInput& input);

}  // namespace tandra::web
