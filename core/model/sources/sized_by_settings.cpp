#include "model/sources/sized_by_settings.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tandra {

bool sized_by_settings(const Source& source) {
    static constexpr std::array<std::string_view, 6> self_sized = {
        "tandra.text",   "tandra.color",    "tandra.timer",
        "tandra.aurora", "tandra.blur_box", "tandra.clip_wall"};
    if (std::ranges::find(self_sized, source.type_id) != self_sized.end()) {
        return true;
    }
    // A "size" whose value could not be read still says the slideshow was sized by hand.
    return source.type_id == "tandra.slideshow" &&
           (source.props.values.contains("size") || source.props.unknown.contains("size"));
}

}  // namespace tandra
