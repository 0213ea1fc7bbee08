#pragma once
// The header of a theme file: which theme it is, its name, author and appearance and the theme it
// extends. The rest of the file is the front end's theme engine's to read.

#include <expected>
#include <string>
#include <string_view>

#include "bundle/package/package_error.h"

namespace tandra::bundle {

struct ThemeHeader {
    std::string id;
    std::string name;
    std::string author;
    std::string appearance;
    std::string extends;

    friend bool operator==(const ThemeHeader&, const ThemeHeader&) = default;
};

inline constexpr std::string_view supported_theme_format = "tandra-theme/1";

// The bytes of a "theme.json": its format, then its id, then its tokens are checked.
std::expected<ThemeHeader, PackageError> read_theme_header(std::string_view bytes);

}  // namespace tandra::bundle
