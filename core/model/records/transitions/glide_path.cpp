#include "model/records/transitions/glide_path.h"

#include <algorithm>
#include <cmath>

namespace tandra {

std::expected<size_t, json::ReadError> read_glide_path_tag(const json::Value& tag) {
    const auto& words = json::description_of<GlidePath>.variants;
    const std::string_view names[] = {std::get<0>(words).word, std::get<1>(words).word};
    const std::string* text = tag.if_string();
    if (text == nullptr) {
        return std::unexpected(json::wrong_kind_error(json::Found::of(tag), "variant identifier"));
    }
    for (size_t i = 0; i < std::size(names); ++i) {
        if (names[i] == *text) {
            return i;
        }
    }
    return std::unexpected(json::unknown_name_error(*text, names));
}

double glide_bend(const std::optional<GlidePath>& path) {
    if (!path) {
        return 0.0;
    }
    const auto* arc = std::get_if<glide_paths::Arc>(&*path);
    if (arc == nullptr || !std::isfinite(arc->bend)) {
        return 0.0;
    }
    return std::clamp(arc->bend, -1.0, 1.0);
}

GlidePoint glide_offset(const std::optional<GlidePath>& path, GlidePoint start, GlidePoint end,
                        double t) {
    const double bend = glide_bend(path);
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    if (!std::isfinite(t) || bend == 0.0 || (dx == 0.0 && dy == 0.0)) {
        return {};
    }
    const double k = 4.0 * t * (1.0 - t) * bend * 0.5;
    return {dy * k, -dx * k};
}

}  // namespace tandra
