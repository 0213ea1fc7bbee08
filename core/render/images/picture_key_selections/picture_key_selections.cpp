#include "render/images/picture_key_selections/picture_key_selections.h"

namespace tandra::render {

bool wanted_by_none(const PictureKeySet& first, const PictureKeySet& second,
                    const PictureKeySet& third, std::string_view key) {
    return !first.contains(key) && !second.contains(key) && !third.contains(key);
}

bool stale_picture_key(const PictureKeySet& wanted, std::string_view key,
                       std::chrono::steady_clock::time_point last_use,
                       std::chrono::steady_clock::time_point now) {
    if (last_use > now || now - last_use < picture_key_idle_limit) {
        return false;
    }
    return !wanted.contains(key);
}

}  // namespace tandra::render
