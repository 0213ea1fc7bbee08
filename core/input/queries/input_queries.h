#pragma once
// The answers of the input overlay section's C entries, as compact JSON text: the hub's status
// and its game pads (always an object and an array), and what a layout file shows or why it can't
// be used ({"error": text}).

#include <optional>
#include <string>

#include "input/input_hub.h"

namespace tandra {

std::string input_status_answer(input::InputHub& hub);
std::string input_pads_answer(input::InputHub& hub);

// The layout's summary ("elements", "gamepad", "height", "keys", "mouse", "skipped", "width");
// {"error":"no file"} for a null or non-UTF-8 path, else the reader's error.
std::string input_preset_answer(const char* path);

// {"height", "width"} of a readable layout or the reader's error; nothing for a null path.
std::optional<std::string> input_layout_info_answer(const char* path);

}  // namespace tandra
