#pragma once
// The input events the interactive browser view sends, read from their JSON object: "t" names
// the kind, and each kind reads its members with their clamps and defaults.

#include <optional>
#include <string_view>

#include "web/page_input.h"

namespace tandra {

// None when the text is not UTF-8 or not one JSON object, "t" names no kind, or a member the kind
// needs ("button" of "down" and "up", "text" of "text") is missing or wrong.
std::optional<web::PageInput> read_page_input(std::string_view event_text);

}  // namespace tandra
