#pragma once
// A wall's players for one frame: only the clips wanted now or soon keep one; each follows its
// target file and tells which frames to upload.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/sources/clip_walls/wall_player.h"

namespace tandra::render::clip_walls {

struct WallPlayersFrame {
    std::string_view wall_name;
    bool proxies = true;
    std::array<double, 4> crop_settings{};
    double speed = 1;
    int64_t now_ms = 0;
};

// The proxy service: the file to play for a clip at a height class with the wall's crops.
using ProxyFor = std::function<PlayTarget(const std::string& clip, uint32_t height_class,
                                          const std::array<double, 4>& crops)>;
// A clip's start offset in milliseconds (0 unless the wall starts clips at random points).
using StartOffset = std::function<int64_t(const std::string& clip)>;

struct WallUpload {
    std::string clip;
    double position_s = 0;
};

struct WallPlayersStep {
    std::vector<std::string> log_lines;
    std::vector<WallUpload> uploads;
};

// `wanted` maps clip indices to height classes; an index outside `clips` is skipped.
WallPlayersStep update_wall_players(std::unordered_map<std::string, WallPlayer>& players,
                                    const std::vector<std::string>& clips,
                                    const std::map<uint32_t, uint32_t>& wanted,
                                    const WallPlayersFrame& frame, const ProxyFor& proxy_for,
                                    const StartOffset& start_offset, const OpenClip& open);

}  // namespace tandra::render::clip_walls
