#pragma once
// The small vocabulary that controls a media or playlist source, applied in order to its
// playback state at the frame time. The playback clock stands still while paused or held; the
// position is (now − base) / 1000 × speed seconds.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tandra::render {

enum class MediaCommandTag : uint64_t {
    play = 0,
    pause = 1,
    toggle = 2,
    restart = 3,
    stop = 4,
    next = 5,
    previous = 6,
    seek = 7,  // value: the position in ms
    jump = 8,  // value: the playlist item's index
};

struct MediaCommand {
    MediaCommandTag tag = MediaCommandTag::play;
    uint64_t value = 0;
    friend bool operator==(const MediaCommand&, const MediaCommand&) = default;
};

enum class MediaClock : uint8_t { running = 0, running_with_length = 1, none = 2 };

// A request to open another playlist item, with the shuffle flag and order it was made under.
struct PlaylistSwitch {
    uint64_t index = 0;
    bool shuffle = false;
    std::vector<uint64_t> order;
    friend bool operator==(const PlaylistSwitch&, const PlaylistSwitch&) = default;
};

// What the commands read and write of a media source's playback, as the composition keeps it.
struct MediaPlayback {
    MediaClock clock = MediaClock::none;
    double length_s = 0;  // with `running_with_length`
    std::optional<int64_t> paused_at_ms;
    std::optional<int64_t> held_at_ms;  // another hold the composition sets
    int64_t base_ms = 0;
    double speed = 1;
    double position_hint = -1;
    std::vector<std::string> playlist;
    uint64_t item = 0;
    bool shuffle = false;
    std::vector<uint64_t> shuffle_order;
    bool at_playlist_end = false;
    std::optional<PlaylistSwitch> pending_switch;
    bool stopped = false;
    bool decoder_ended = false;  // the decoder reports its end
    bool loop = false;           // the player's own loop flag
    uint64_t items_started = 0;  // how many playlist items it has started
    uint64_t shuffle_seed = 0;
};

// What the commands ask of the media around them.
struct MediaPorts {
    std::function<void(double seconds)> seek;  // the decoder seeks
    std::function<void()> drop_media;          // stop: the decoders and picture handles go
    std::function<std::vector<uint64_t>(size_t count)> shuffle_order;  // a new order
};

// Ended: the decoder reports its end, and there is no playlist to go on with.
bool media_ended(const MediaPlayback& playback);

// Back to the start of the playback (the first item of a playlist, a new order when shuffled).
void restart_media(MediaPlayback& playback, int64_t now_ms, const MediaPorts& ports);

// A seek at speed 0 (or a speed that is not a number) is refused: no position can be worked
// out from it.
void apply_media_commands(MediaPlayback& playback, std::span<const MediaCommand> commands,
                          int64_t now_ms, const MediaPorts& ports);

}  // namespace tandra::render
