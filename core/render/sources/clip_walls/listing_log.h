#pragma once
// A wall's folder listing error, written once per distinct text.

#include <optional>
#include <string>
#include <string_view>

namespace tandra::render::clip_walls {

// "[clip-wall] \"name\": error\n" when `error` is present and differs from `logged`, which
// then holds it; none otherwise.
std::optional<std::string> listing_error_line(std::optional<std::string>& logged,
                                              std::string_view wall_name,
                                              const std::optional<std::string>& error);

}  // namespace tandra::render::clip_walls
