#pragma once
// Stinger videos read with FFmpeg on the processor: the file's first video stream decoded in
// order, each picture converted to packed RGBA, its length and frame rate from the stream; the
// file's sound, when it has one, decoded beside them and given out as its time comes.

#include <string>

#include "base/error.h"
#include "render/passes/stingers/stinger_players.h"

namespace tandra::clock {

// Opens the video for a stinger player; the error says why it can't be read.
Result<render::OpenedStinger> open_stinger_video(const std::string& path);

}  // namespace tandra::clock
