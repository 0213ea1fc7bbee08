#pragma once
// A clip of a wall decoded with FFmpeg on a thread of its own: its pictures in order, over and
// over, each turned into packed RGBA once the wall's play position has reached it and the next
// one lies ahead. The wall reads the newest such picture; nothing waits on the frame thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/sources/clip_walls/wall_player.h"

namespace tandra::render {

// Packed RGBA rows, sRGB, straight alpha.
struct WallClipPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// The pictures are at most this high; a larger clip is scaled down, its shape kept.
inline constexpr uint32_t wall_clip_max_height = 1080;

class WallClipPictures : public clip_walls::WallMedia {
  public:
    // The newest picture whose time has come; none before the first.
    virtual std::shared_ptr<const WallClipPicture> picture() const = 0;
    // The height the pictures are made at from now on (never above the clip's own or 1080):
    // the decode height class of the largest tile showing the clip.
    virtual void set_height(uint32_t height) = 0;
};

// Opens the file's first video stream; the error names the file when it can't be played.
clip_walls::OpenedClip open_wall_clip(const std::string& path);

}  // namespace tandra::render
