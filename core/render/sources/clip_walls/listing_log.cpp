#include "render/sources/clip_walls/listing_log.h"

#include <fmt/format.h>

namespace tandra::render::clip_walls {

std::optional<std::string> listing_error_line(std::optional<std::string>& logged,
                                              std::string_view wall_name,
                                              const std::optional<std::string>& error) {
    if (!error || logged == error) {
        return std::nullopt;
    }
    logged = error;
    return fmt::format("[clip-wall] \"{}\": {}\n", wall_name, *error);
}

}  // namespace tandra::render::clip_walls
