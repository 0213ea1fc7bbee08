#include "render/sources/clip_walls/quad_as_rect.h"

#include <algorithm>

namespace tandra::render::clip_walls {

std::optional<Rect> quad_as_rect(const std::array<Point, 4>& corners) {
    Rect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& p : corners) {
        r.x0 = std::min(r.x0, p.x);
        r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x);
        r.y1 = std::max(r.y1, p.y);
    }
    if (!(r.x0 < r.x1) || !(r.y0 < r.y1)) {
        return std::nullopt;
    }
    unsigned seen = 0;  // one bit per (x side, y side)
    for (const Point& p : corners) {
        const bool left = p.x == r.x0;
        const bool right = p.x == r.x1;
        const bool top = p.y == r.y0;
        const bool bottom = p.y == r.y1;
        if (!(left || right) || !(top || bottom)) {
            return std::nullopt;
        }
        seen |= 1u << ((right ? 1 : 0) + (bottom ? 2 : 0));
    }
    if (seen != 0xF) {
        return std::nullopt;
    }
    return r;
}

}  // namespace tandra::render::clip_walls
