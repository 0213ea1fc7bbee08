#pragma once
// A layout file loaded from its path: read whole as UTF-8 text and handed to the reader of its
// form ("{" after leading white space: the JSON form; anything else the key-value form).

#include <expected>
#include <filesystem>
#include <string>

#include "input/overlay_layout.h"

namespace tandra::input {

// The layout, or "Preset not found: <path>", "Can't read <path>: <why>" (a file that is not
// UTF-8: "stream did not contain valid UTF-8"; a folder, device or pipe: "it isn't a regular
// file"; one over 64 MiB: "it's larger than 64 MiB"), or the reader's own error.
std::expected<OverlayLayout, std::string> load_layout_file(const std::filesystem::path& path);

}  // namespace tandra::input
