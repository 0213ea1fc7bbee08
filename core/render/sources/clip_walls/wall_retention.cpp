#include "render/sources/clip_walls/wall_retention.h"

namespace tandra::render::clip_walls {

bool wall_recently_shown(std::optional<std::chrono::nanoseconds> last_shown,
                         std::chrono::nanoseconds now) {
    return last_shown && now - *last_shown < wall_keep_alive;
}

bool wall_released(bool shown, std::optional<std::chrono::nanoseconds> last_shown,
                   std::chrono::nanoseconds now) {
    return !shown && !wall_recently_shown(last_shown, now);
}

}  // namespace tandra::render::clip_walls
