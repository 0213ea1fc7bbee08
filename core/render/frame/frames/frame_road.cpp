#include "render/frame/frames/frame_road.h"

#include <cstdio>

namespace tandra::render {

void FrameRoad::say(std::string_view line) const {
    if (log) {
        log(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

}  // namespace tandra::render
