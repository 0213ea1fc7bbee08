#pragma once
// The text a package's manifest states its kind with ("tandra.theme"...), the name of the
// folder an imported scene collection gets, made from the collection's name, and the rule of a
// theme's id.

#include <optional>
#include <string>
#include <string_view>

#include "bundle/records/documents/manifest.h"

namespace tandra::bundle {

std::string_view bundle_kind_text(PackageType kind);

// The kind whose text is exactly `text` (byte for byte, no trimming), or nothing.
std::optional<PackageType> bundle_kind_from_text(std::string_view text);

// Lower-cased, ASCII letters, digits, "_" and "-" kept, every run of other characters one "-"
// (none at the start, none at the end): "My Stream Setup" gives "my-stream-setup". Never empty:
// "imported" when nothing is left.
std::string folder_slug(std::string_view name);

// A theme's id: 1 to 64 of 'a'-'z', '0'-'9' and '-', not beginning with '-'.
bool is_theme_id(std::string_view id);

}  // namespace tandra::bundle
