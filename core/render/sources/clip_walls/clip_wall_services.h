#pragma once
// What the wall driver asks of the rest of the system each frame: the shared folder listings,
// the proxy service, opening clips and decoding their sound (both on a job's own thread), the
// frame upload into a clip's texture, the wall source's audio and the log.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "render/sources/clip_walls/folder_listing.h"
#include "render/sources/clip_walls/wall_player.h"
#include "render/sources/clip_walls/wall_players.h"
#include "render/sources/clip_walls/wall_sound_player.h"

namespace tandra::render::clip_walls {

struct ClipWallServices {
    // The process-wide shared listing of a folder (the same one for every wall that asks).
    std::function<std::shared_ptr<FolderListing>(const std::string& folder)> folder_listing;
    // A finished proxy job's file, its error, or pending (queuing a job when there is none).
    ProxyFor proxy_for;
    // Called on the "tandra-clip-wall-open" thread.
    OpenClip open;
    // Called on the "tandra-clip-wall-sound" thread.
    DecodeClipSound decode_sound;
    // The media's frame at `position_s` into the texture of the wall's clip.
    std::function<void(const Uuid& wall, const std::string& clip, WallMedia& media,
                       double position_s)>
        upload_frame;
    // One block of interleaved stereo float at 48000 Hz for the wall source's audio.
    std::function<void(const Uuid& wall, std::vector<float> samples)> push_audio;
    // One line for standard error, its line break included.
    std::function<void(std::string_view line)> log;
};

}  // namespace tandra::render::clip_walls
