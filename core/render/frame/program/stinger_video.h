#pragma once
// Stinger videos played by the media player, which decodes the file's first video stream and its
// sound ahead on a thread of its own: the picture whose time has come as packed RGBA, the sound
// due by then given out once, the length and frame rate from the stream. Nothing waits for the
// decoding: a first frame is ready once the player has decoded it.

#include <string>

#include "base/error.h"
#include "render/passes/stingers/stinger_players.h"

namespace tandra::clock {

// Opens the video for a stinger player; the error says why it can't be read.
Result<render::OpenedStinger> open_stinger_video(const std::string& path);

// Whether a stinger video opened here has handed out every picture its player decoded, so that
// no later one will come; media opened otherwise decodes as it is asked and never has more.
bool stinger_pictures_done(render::StingerMedia& media);

}  // namespace tandra::clock
