#include "model/usage/sort_order.h"

#include <limits>

#include "base/unicode.h"

namespace tandra {

std::string case_folded_key(std::string_view text) {
    return to_lower(text);
}

uint8_t mixer_group_of_type(std::string_view type_id) {
    if (type_id.starts_with("tandra.audio_")) {
        return 0;
    }
    if (type_id == "tandra.media" || type_id.starts_with("tandra.media.") ||
        type_id == "tandra.slideshow") {
        return 3;
    }
    if (type_id.starts_with("tandra.browser") || type_id.starts_with("tandra.web") ||
        type_id == "tandra.chat") {
        return 2;
    }
    return 1;
}

MixerChannelKey mixer_channel_key(const MixerChannelOrder& order, int64_t rank) {
    const int32_t position =
        order.sort_order > 0 ? order.sort_order : std::numeric_limits<int32_t>::max();
    return {position, order.mixer_group, rank, std::string(order.name)};
}

bool mixer_channel_before(const MixerChannelOrder& a, const MixerChannelOrder& b) {
    return mixer_channel_key(a) < mixer_channel_key(b);
}

}  // namespace tandra
