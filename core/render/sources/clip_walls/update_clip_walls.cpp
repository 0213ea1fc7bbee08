#include "render/sources/clip_walls/update_clip_walls.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/unicode.h"
#include "model/clip_wall/clip_wall_layout.h"
#include "model/clip_wall/clip_wall_schedule.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "model/records/scenes/canvas.h"
#include "model/records/sources/source.h"
#include "render/sources/clip_walls/decode_height.h"
#include "render/sources/clip_walls/file_time.h"
#include "render/sources/clip_walls/listing_log.h"
#include "render/sources/clip_walls/wall_players.h"
#include "render/sources/clip_walls/wall_retention.h"
#include "render/sources/clip_walls/wall_sound.h"
#include "render/sources/clip_walls/wall_sound_player.h"
#include "render/sources/clip_walls/wanted_clips.h"

namespace tandra::render::clip_walls {
namespace {

std::optional<CanvasSize> main_canvas_size(const ModelState& snapshot) {
    for (const auto& [id, canvas] : snapshot.canvases) {
        if (std::holds_alternative<canvas_roles::Main>(canvas->role)) {
            return CanvasSize{canvas->resolution.width, canvas->resolution.height,
                              canvas->reference_height_px};
        }
    }
    return std::nullopt;
}

void drop_folder(ClipWallState& wall) {
    wall.folder.reset();
    wall.listing.reset();
    wall.extra_folders.clear();
    wall.clips.clear();
    wall.weights = ClipSplit{};
    wall.players.clear();
}

std::string extra_folder_path(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

// Follows the wall's folder and extra folders; false when the folder is blank.
bool follow_folders(ClipWallState& wall, const ClipWallSettings& settings,
                    const ClipWallServices& services) {
    const std::string folder(trim_white_space(settings.folder));
    if (folder.empty()) {
        drop_folder(wall);
        return false;
    }
    if (wall.folder != folder) {
        wall.folder = folder;
        wall.listing = services.folder_listing(folder);
        wall.extra_folders.clear();
        wall.players.clear();
    }
    const std::vector<std::string> names = special_folders(settings);
    const bool same = names.size() == wall.extra_folders.size() &&
                      std::equal(names.begin(), names.end(), wall.extra_folders.begin(),
                                 [](const std::string& name, const ExtraFolder& held) {
                                     return name == held.name;
                                 });
    if (!same) {
        wall.extra_folders.clear();
        for (const std::string& name : names) {
            wall.extra_folders.push_back(
                {name, services.folder_listing(extra_folder_path(folder, name))});
        }
    }
    return true;
}

void add_files(std::vector<WallClip>& files, const ListingRead& read) {
    if (!read.files) {
        return;
    }
    for (const ListedFile& file : *read.files) {
        files.push_back({file.path, file_time_unix_ms(file.modified_units)});
    }
}

// The clip list from the main folder's listing and then the extra folders', in the wall's order.
void list_clips(ClipWallState& wall, const ClipWallSettings& settings, std::string_view name,
                const ClipWallServices& services) {
    std::vector<WallClip> files;
    if (wall.listing) {
        const ListingRead read = wall.listing->read();
        if (auto line = listing_error_line(wall.logged_listing_error, name, read.error)) {
            services.log(*line);
        }
        add_files(files, read);
    }
    for (const ExtraFolder& extra : wall.extra_folders) {
        if (extra.listing) {
            add_files(files, extra.listing->read());
        }
    }
    files = order_clips(std::move(files), settings.order, settings.seed);
    wall.clips.clear();
    wall.clips.reserve(files.size());
    for (WallClip& file : files) {
        wall.clips.push_back(std::move(file.path));
    }
    wall.weights = split_clips(clip_weights(settings, wall.clips));
}

std::optional<uint32_t> clip_index(const std::optional<TileClip>& shown) {
    if (!shown) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(shown->clip);
}

struct WallLayout {
    WallGrid grid;
    WallTiling tiling;
};

WallLayout lay_out(const ClipWallSettings& settings, const CanvasGeometry& canvas) {
    const double width = settings.size ? settings.size->first : canvas.aspect;
    const double height = settings.size ? settings.size->second : 1.0;
    WallLayout layout;
    layout.grid = wall_grid(settings, width, height, canvas.reference_height);
    const double wall_height = std::max(height, 1e-6);
    layout.tiling = WallTiling{layout.grid.tile_h / wall_height,
                               layout.grid.pitch_y / wall_height,
                               layout.grid.cols,
                               layout.grid.rows,
                               layout.grid.big_share,
                               layout.grid.seed};
    return layout;
}

std::map<uint32_t, uint32_t> wanted_clips(const ClipWallState& wall,
                                          const ClipWallSettings& settings,
                                          const WallLayout& layout, double canvas_height,
                                          int64_t now_ms) {
    std::vector<TileClips> tiles;
    for (uint32_t n : pattern_tiles(layout.grid)) {
        const std::optional<TileClip> now = tile_clip(settings, layout.grid, n, wall.weights, now_ms);
        const std::optional<TileClip> soon =
            tile_clip(settings, layout.grid, n, wall.weights, now_ms + 1500);
        TileClips tile{n, clip_index(now), std::nullopt, clip_index(soon)};
        if (now && now->previous) {
            tile.swapping_to = static_cast<uint32_t>(*now->previous);
        }
        tiles.push_back(tile);
    }
    return wanted_clip_classes(layout.tiling, canvas_height, tiles);
}

std::array<double, 4> crop_settings(const ClipWallSettings& settings) {
    return {settings.crop_left, settings.crop_top, settings.crop_right, settings.crop_bottom};
}

// Clips of lower weight that no tile wants now are made ready ahead, at the normal tile's class.
void request_proxies_ahead(const ClipWallState& wall, const ClipWallSettings& settings,
                           const WallLayout& layout, double canvas_height,
                           const std::map<uint32_t, uint32_t>& wanted,
                           const ClipWallServices& services) {
    if (!settings.proxies) {
        return;
    }
    const uint32_t normal = decode_height_class(layout.tiling.tile_height * canvas_height);
    for (const RareClip& rare : wall.weights.rare) {
        if (rare.clip < wall.clips.size() && !wanted.contains(static_cast<uint32_t>(rare.clip))) {
            (void)services.proxy_for(wall.clips[rare.clip], normal, crop_settings(settings));
        }
    }
}

// The sound tile's clip and the gain it heads for; none without a sound tile.
std::optional<SoundChoice> sound_choice(const ClipWallState& wall,
                                        const ClipWallSettings& settings,
                                        const std::optional<WallLayout>& layout, int64_t now_ms) {
    if (settings.sound != WallSound::focused || !layout) {
        return std::nullopt;
    }
    std::optional<uint32_t> tile;
    int64_t since = 0;
    if (settings.state.focus) {
        tile = settings.state.focus->tile;
        since = settings.state.focus_at_ms;
    } else if (settings.state.highlight) {
        tile = settings.state.highlight;
        since = settings.state.highlight_at_ms;
    }
    if (!tile) {
        return std::nullopt;
    }
    const std::optional<TileClip> shown =
        tile_clip(settings, layout->grid, *tile, wall.weights, now_ms);
    if (!shown || shown->clip >= wall.clips.size()) {
        return std::nullopt;
    }
    return SoundChoice{wall.clips[shown->clip], sound_target_gain(since, now_ms)};
}

void update_wall(ClipWallState& wall, const Uuid& id, const Source& source,
                 const CanvasGeometry& canvas, const WallFrameTime& time,
                 const ClipWallServices& services) {
    const ClipWallSettings settings = clip_wall_settings(source.props);
    const std::string_view name = source.name.text();
    std::optional<WallLayout> layout;
    if (follow_folders(wall, settings, services)) {
        list_clips(wall, settings, name, services);
        layout = lay_out(settings, canvas);
        const std::map<uint32_t, uint32_t> wanted =
            wanted_clips(wall, settings, *layout, canvas.height, time.now_ms);
        request_proxies_ahead(wall, settings, *layout, canvas.height, wanted, services);

        const WallPlayersFrame frame{name, settings.proxies, crop_settings(settings),
                                     settings.speed, time.now_ms};
        const StartOffset offset = [&settings](const std::string& clip) {
            return start_offset_ms(settings, clip);
        };
        WallPlayersStep step = update_wall_players(wall.players, wall.clips, wanted, frame,
                                                   services.proxy_for, offset, services.open);
        for (const std::string& line : step.log_lines) {
            services.log(line);
        }
        for (const WallUpload& upload : step.uploads) {
            const auto player = wall.players.find(upload.clip);
            if (player != wall.players.end() && player->second.media) {
                services.upload_frame(id, upload.clip, *player->second.media, upload.position_s);
            }
        }
    }

    const std::optional<SoundChoice> choice = sound_choice(wall, settings, layout, time.now_ms);
    std::optional<int64_t> player_start;
    if (choice) {
        const auto player = wall.players.find(choice->clip);
        if (player != wall.players.end() && player->second.media) {
            player_start = player->second.start_ms;
        }
    }
    std::vector<float> block = step_wall_sound(wall.sound, choice, player_start, settings.speed,
                                               time.now_ms, services.decode_sound);
    if (!block.empty()) {
        services.push_audio(id, std::move(block));
    }
}

}  // namespace

void update_clip_walls(ClipWalls& walls, const ModelState& snapshot, const SourceIdSet& shown,
                       const WallFrameTime& time, const ClipWallServices& services) {
    std::vector<Uuid> ids;
    for (const auto& [id, source] : snapshot.sources) {
        if (source->type_id == clip_wall_type_id) {
            ids.push_back(id);
        }
    }
    std::erase_if(walls.table, [&](const auto& entry) {
        return std::find(ids.begin(), ids.end(), entry.first) == ids.end();
    });

    const CanvasGeometry canvas = canvas_geometry(main_canvas_size(snapshot));
    for (const Uuid& id : ids) {
        const auto* source = snapshot.sources.find(id);
        if (source == nullptr) {
            continue;
        }
        ClipWallState& wall = walls.table[id];
        const bool on_screen = shown.contains(id) || walls.kept_sources.contains(id);
        if (on_screen) {
            wall.last_shown = time.monotonic;
        } else if (wall_released(false, wall.last_shown, time.monotonic)) {
            release_wall(wall);
            continue;
        }
        update_wall(wall, id, **source, canvas, time, services);
    }
}

}  // namespace tandra::render::clip_walls
