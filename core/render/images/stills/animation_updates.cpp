#include "render/images/stills/animation_updates.h"

#include <iterator>

namespace tandra::render {

void take_animation_results(std::vector<std::pair<std::string, AnimationResult>> results,
                            const PicturePaths& image_files, PictureAnimations& animations,
                            const std::function<void(std::string_view)>& log) {
    for (auto& [path, result] : results) {
        if (!image_files.contains(path)) {
            continue;
        }
        if (auto* unplayable = std::get_if<UnplayableFrames>(&result)) {
            if (log) {
                log(unplayable_picture_line(path, unplayable->error));
            }
        } else if (auto* frames = std::get_if<AnimationFrames>(&result)) {
            PictureAnimation animation;
            animation.frames = std::move(frames->frames);
            animation.durations = std::move(frames->durations);
            animation.width = frames->width;
            animation.height = frames->height;
            if (log) {
                log(animated_picture_line(path, animation));
            }
            animations.insert_or_assign(path, std::move(animation));
        }
    }
}

std::vector<std::string> animation_asks(const PicturePaths& image_files,
                                        PictureAnimations& animations, PicturePaths& asked) {
    std::erase_if(animations,
                  [&](const auto& entry) { return !image_files.contains(entry.first); });
    std::erase_if(asked, [&](const std::string& path) { return !image_files.contains(path); });
    std::vector<std::string> asks;
    for (const std::string& path : image_files) {
        if (asked.insert(path).second) {
            asks.push_back(path);
        }
    }
    return asks;
}

}  // namespace tandra::render
