#include "render/sources/clip_walls/wall_players.h"

#include <unordered_set>

namespace tandra::render::clip_walls {

WallPlayersStep update_wall_players(std::unordered_map<std::string, WallPlayer>& players,
                                    const std::vector<std::string>& clips,
                                    const std::map<uint32_t, uint32_t>& wanted,
                                    const WallPlayersFrame& frame, const ProxyFor& proxy_for,
                                    const StartOffset& start_offset, const OpenClip& open) {
    std::unordered_map<std::string, uint32_t> classes;
    for (const auto& [index, height_class] : wanted) {
        if (index < clips.size()) {
            classes.emplace(clips[index], height_class);
        }
    }
    std::erase_if(players, [&](const auto& entry) { return !classes.contains(entry.first); });

    WallPlayersStep step;
    for (const auto& [clip, height_class] : classes) {
        WallPlayer& player = players[clip];
        const PlayTarget target = frame.proxies
                                      ? proxy_for(clip, height_class, frame.crop_settings)
                                      : PlayTarget{PlayFile{clip, false}};
        const PlayerFrame player_frame{std::string(frame.wall_name), height_class,
                                       frame.proxies,                frame.crop_settings,
                                       frame.now_ms,                 start_offset(clip),
                                       frame.speed};
        PlayerStep done = step_wall_player(player, target, player_frame, open);
        if (done.log_line) {
            step.log_lines.push_back(std::move(*done.log_line));
        }
        if (done.upload_at_s) {
            step.uploads.push_back({clip, *done.upload_at_s});
        }
    }
    return step;
}

}  // namespace tandra::render::clip_walls
