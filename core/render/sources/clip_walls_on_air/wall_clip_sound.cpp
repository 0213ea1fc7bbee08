#include "render/sources/clip_walls_on_air/wall_clip_sound.h"

#include "media/sound_clips/sound_clip.h"
#include "render/sources/clip_walls/wall_sound_player.h"

namespace tandra::render {

std::vector<float> decode_wall_clip_sound(const std::string& path) {
    auto clip = decode_sound_clip(path, double{clip_walls::max_wall_sound_seconds});
    return clip ? std::move(*clip) : std::vector<float>{};
}

}  // namespace tandra::render
