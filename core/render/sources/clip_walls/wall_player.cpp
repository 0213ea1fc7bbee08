#include "render/sources/clip_walls/wall_player.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "render/sources/clip_walls/wall_crop.h"
#include "render/sources/clip_walls/wall_sound.h"

namespace tandra::render::clip_walls {
namespace {

bool same_path(const std::optional<std::string>& held, const std::string& wanted) {
    return held && std::filesystem::path(*held) == std::filesystem::path(wanted);
}

}  // namespace

std::array<double, 4> clip_frame_crop(const WallPlayer& player) {
    return player.is_proxy ? player.crop : std::array<double, 4>{};
}

PlayerStep step_wall_player(WallPlayer& player, const PlayTarget& target, const PlayerFrame& frame,
                            const OpenClip& open) {
    PlayerStep step;
    if (const auto* failed = std::get_if<PlayFailed>(&target)) {
        player.status = failed->error;
    } else if (const auto* file = std::get_if<PlayFile>(&target);
               file && !same_path(player.path, file->path) && !player.open_job) {
        player.path = file->path;
        player.is_proxy = file->is_proxy;
        player.decode_height = frame.height_class;
        for (size_t i = 0; i < 4; ++i) {
            player.crop[i] = frame.proxies ? quantize_crop(frame.crop_settings[i]) : 0.0;
        }
        player.open_job.emplace(start_one_shot_job(
            player.opener,
            [open, path = file->path, proxies = frame.proxies] { return open(path, proxies); }));
    }
    if (player.open_job) {
        auto polled = player.open_job->poll();
        if (auto* opened = std::get_if<OpenedClip>(&polled)) {
            player.open_job.reset();
            if (auto* error = std::get_if<std::string>(opened)) {
                step.log_line = fmt::format("[clip-wall] \"{}\": can't play {}: {}\n",
                                            frame.wall_name, player.path.value_or(""), *error);
                player.status = std::move(*error);
            } else {
                player.media = std::move(std::get<std::shared_ptr<WallMedia>>(*opened));
                player.start_ms = frame.now_ms - frame.start_offset_ms;
                player.last_frame_time = -1;
                player.status.reset();
            }
        } else if (std::holds_alternative<JobGone>(polled)) {
            player.open_job.reset();
        }
    }
    if (player.media) {
        const double position =
            static_cast<double>(std::max<int64_t>(frame.now_ms - player.start_ms, 0)) / 1000.0 *
            wall_playback_speed(frame.speed);
        const std::optional<double> shown = player.media->frame_time_at(position);
        if (shown && *shown != player.last_frame_time) {
            player.last_frame_time = *shown;
            step.upload_at_s = position;
        }
    }
    return step;
}

}  // namespace tandra::render::clip_walls
