#pragma once
// A media source's status once a frame, as its listeners (media controls, remote control,
// automations) see it: state, position, duration, the playing item and its name, the error, the
// speed and looping.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "render/sources/media_commands/media_commands.h"

namespace tandra::render {

struct MediaStatus {
    std::string state;  // "opening", "playing", "paused", "stopped" or "ended"
    bool on_air = false;
    uint64_t position_ms = 0;
    int64_t at_ms = 0;
    std::optional<uint64_t> duration_ms;
    uint64_t items = 0;
    std::optional<std::string> item_name;
    std::optional<std::string> error;
    double speed_percent = 100;
    bool looping = false;
    friend bool operator==(const MediaStatus&, const MediaStatus&) = default;
};

// The source's side of the status: its files, settings and status text.
struct MediaSourceFacts {
    std::vector<std::string> files;
    bool loop = false;     // its "loop" setting
    bool shuffle = false;  // its "shuffle" setting
    std::optional<std::string> error;
    double speed_percent = 100;
    bool on_air = false;
};

// The playlist item that plays: (file count, items started, loop, shuffle, seed) → index.
using PlaylistIndex = std::function<std::optional<uint64_t>(
    uint64_t files, uint64_t started, bool loop, bool shuffle, uint64_t seed)>;

// `player` none: no player exists yet.
MediaStatus media_status(const MediaSourceFacts& source, const MediaPlayback* player,
                         int64_t frame_ms, const PlaylistIndex& playlist_index);

// The file's name: its path after the last "/" or "\".
std::string media_item_name(const std::string& path);

}  // namespace tandra::render
