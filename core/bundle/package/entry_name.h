#pragma once
// The one rule that decides whether a name inside a package is safe to use as a relative path on
// every system the studio runs on, Windows included. The zip reader hands names back as stored
// ("../evil.txt", "a\b.txt", "C:x"), so every name passes it before anything else reads it.

#include <expected>
#include <string>
#include <string_view>

#include "bundle/package/package_error.h"

namespace tandra::bundle {

inline constexpr size_t longest_entry_name = 1024;
inline constexpr size_t longest_entry_part = 255;

// Nothing, or an unsafe fault: the whole name escaped between double quotes, a space, the reason.
std::expected<void, PackageError> check_package_entry_name(std::string_view name);

// The name as the unsafe fault quotes it: backslash and both quotes escaped, \t \r \n \0, other
// invisible characters (and a combining mark at the start) as \u{hex}.
std::string escape_entry_name(std::string_view name);

}  // namespace tandra::bundle
