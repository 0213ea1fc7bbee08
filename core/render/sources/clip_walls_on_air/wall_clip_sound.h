#pragma once
// A wall clip's sound for the focused tile: decoded whole (up to its first 600 s) on the wall's
// sound thread.

#include <string>
#include <vector>

namespace tandra::render {

// Interleaved stereo float at 48000 Hz; none for a file without sound or that can't be read.
std::vector<float> decode_wall_clip_sound(const std::string& path);

}  // namespace tandra::render
