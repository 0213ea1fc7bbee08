#pragma once
// What the images phase does with the animation reader: takes its answers for the pictures
// image sources still show, and asks it about each such picture once.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "render/images/stills/picture_animation.h"

namespace tandra::render {

struct NotAnimated {};
struct UnplayableFrames {
    std::string error;
};
struct AnimationFrames {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint32_t> durations;
    uint32_t width = 0;
    uint32_t height = 0;
};
using AnimationResult = std::variant<NotAnimated, UnplayableFrames, AnimationFrames>;

using PicturePaths = std::set<std::string, std::less<>>;

// Answers for paths no image source shows any more are dropped; an animation replaces any earlier
// one of its path and starts from its first frame. Each answer kept is said on `log`.
void take_animation_results(std::vector<std::pair<std::string, AnimationResult>> results,
                            const PicturePaths& image_files, PictureAnimations& animations,
                            const std::function<void(std::string_view)>& log);

// Keeps `animations` and `asked` to `image_files`; gives the paths to ask about now, each once.
std::vector<std::string> animation_asks(const PicturePaths& image_files,
                                        PictureAnimations& animations, PicturePaths& asked);

}  // namespace tandra::render
