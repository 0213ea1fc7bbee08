#pragma once
// One clip of a wall that is shown now or soon: the file it plays (the clip or its proxy), the
// job that opens it on the player's own worker, and which of its frames to upload.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "render/sources/clip_walls/one_shot_job.h"

namespace tandra::render::clip_walls {

// An opened clip as the wall reads it.
class WallMedia {
  public:
    virtual ~WallMedia() = default;
    // The presentation time (seconds) of the frame to show `seconds` into the clip; none yet.
    virtual std::optional<double> frame_time_at(double seconds) = 0;
};

// The opened media, or the opening error's text (which names the file).
using OpenedClip = std::variant<std::shared_ptr<WallMedia>, std::string>;
using OpenClip = std::function<OpenedClip(const std::string& path, bool proxies)>;

struct WallPlayer {
    std::optional<std::string> path;
    bool is_proxy = false;
    uint32_t decode_height = 1080;
    std::array<double, 4> crop{};  // left, top, right, bottom
    std::optional<OneShotJob<OpenedClip>> open_job;
    // Joined when the player goes, so no open outlives it.
    LatestJobWorker<OpenedClip> opener{"tandra-clip-wall-open"};
    std::shared_ptr<WallMedia> media;
    std::optional<std::string> status;
    int64_t start_ms = 0;  // the frame time at which the clip's position 0 lies
    double last_frame_time = -1;
};

// The crop (left, top, right, bottom) the frames the player shows are already cut by: a proxy is
// made with the wall's crop margins, so its frames carry them; the clip's own file carries none.
std::array<double, 4> clip_frame_crop(const WallPlayer& player);

// What the proxy service (or, with proxies off, the clip itself) says the player should play.
struct PlayFile {
    std::string path;
    bool is_proxy = false;
};
struct PlayFailed {
    std::string error;
};
struct PlayPending {};
using PlayTarget = std::variant<PlayFile, PlayFailed, PlayPending>;

struct PlayerFrame {
    std::string wall_name;
    uint32_t height_class = 1080;
    bool proxies = true;
    std::array<double, 4> crop_settings{};  // the wall's four crop settings as read
    int64_t now_ms = 0;
    int64_t start_offset_ms = 0;
    double speed = 1;
};

struct PlayerStep {
    // A line for standard error: "[clip-wall] \"name\": can't play path: error".
    std::optional<std::string> log_line;
    // The position (seconds into the clip) whose frame is new and is to be uploaded.
    std::optional<double> upload_at_s;
};

// One frame of one player: takes a new target (opening it on the player's worker, the thread
// "tandra-clip-wall-open", when the path differs, compared component by component, and no open
// is pending), polls the open job, and tells whether the frame to show has changed. A clip that
// can't be opened keeps its path, so it is not tried again until its target changes.
PlayerStep step_wall_player(WallPlayer& player, const PlayTarget& target, const PlayerFrame& frame,
                            const OpenClip& open);

}  // namespace tandra::render::clip_walls
