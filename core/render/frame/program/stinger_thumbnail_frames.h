#pragma once
// A stinger's video decoded into the pictures of a thumbnail strip, on the caller's thread
// before the strip is drawn: the video is read once, in order, on the processor.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "render/frame/previews/transition_thumbnails.h"

namespace tandra::clock {

struct StingerThumbnailFrames {
    std::shared_ptr<const render::previews::ThumbnailStinger> frames;
    double frame_rate = 30;
};

// `count` pictures of width x height (straight RGBA), evenly spaced over the video, with its
// length and frame rate; none when the file can't be read, has no known length or gives no
// picture.
std::optional<StingerThumbnailFrames> stinger_thumbnail_frames(const std::string& path,
                                                               uint32_t count, uint32_t width,
                                                               uint32_t height);

}  // namespace tandra::clock
