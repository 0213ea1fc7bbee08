#include "render/clip_walls_on_air/clip_walls_on_air.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "gpu/transfer.h"
#include "media/capture/source_sound_board.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "model/records/canvas.h"
#include "model/records/source.h"
#include "render/clip_folders/watched_wall_folders.h"
#include "render/clip_wall_tiles/clip_wall_tiles.h"
#include "render/clip_walls/wall_retention.h"
#include "render/clip_walls_on_air/wall_clip_sound.h"
#include "render/clip_walls_on_air/wall_picture.h"

namespace tandra::render {
namespace {

struct MainCanvasShape {
    double aspect = 16.0 / 9.0;
    double reference_height = 1080;
};

MainCanvasShape main_canvas_shape(const ModelState& snapshot) {
    for (const auto& [id, canvas] : snapshot.canvases) {
        if (std::holds_alternative<canvas_roles::Main>(canvas->role)) {
            MainCanvasShape shape;
            if (canvas->resolution.height > 0) {
                shape.aspect = double(canvas->resolution.width) / canvas->resolution.height;
            }
            shape.reference_height = std::max<uint32_t>(canvas->reference_height_px, 1);
            return shape;
        }
    }
    return {};
}

}  // namespace

clip_walls::ClipWallServices clip_wall_services_on_air() {
    clip_walls::ClipWallServices services;
    // Without a proxy service each clip plays from its own file.
    services.proxy_for = [](const std::string& clip, uint32_t, const std::array<double, 4>&) {
        return clip_walls::PlayTarget{clip_walls::PlayFile{clip, false}};
    };
    services.open = [](const std::string& path, bool) { return open_wall_clip(path); };
    services.decode_sound = decode_wall_clip_sound;
    // Heard as the wall source's own sound, as cameras and media are.
    services.push_audio = [](const Uuid& wall, std::vector<float> samples) {
        push_source_sound(wall, samples);
    };
    services.log = [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); };
    return with_watched_wall_folders(std::move(services));
}

ClipWallsOnAir::ClipWallsOnAir(clip_walls::ClipWallServices services)
    : services_(std::move(services)),
      uploaded_(std::make_shared<std::unordered_map<Uuid, ClipPictures, clip_walls::UuidHash>>()) {
    services_.upload_frame = [uploaded = uploaded_](const Uuid& wall, const std::string& clip,
                                                    clip_walls::WallMedia& media, double) {
        if (const auto* decoded = dynamic_cast<const WallClipPictures*>(&media)) {
            if (std::shared_ptr<const WallClipPicture> picture = decoded->picture()) {
                (*uploaded)[wall].insert_or_assign(clip, std::move(picture));
            }
        }
    };
}

void ClipWallsOnAir::prepare(const ModelState& snapshot, const clip_walls::SourceIdSet& shown,
                             int64_t now_ms) {
    const clip_walls::WallFrameTime time{now_ms,
                                         std::chrono::duration_cast<std::chrono::nanoseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())};
    clip_walls::update_clip_walls(walls_, snapshot, shown, time, services_);
    shown_ = shown;
    shown_.insert(walls_.kept_sources.begin(), walls_.kept_sources.end());
    // Each clip is made into pictures no taller than its largest tile needs.
    for (auto& [id, wall] : walls_.table) {
        for (auto& [clip, player] : wall.players) {
            if (auto* decoded = dynamic_cast<WallClipPictures*>(player.media.get())) {
                decoded->set_height(player.decode_height);
            }
        }
    }
    // Pictures of walls and clips the driver let go go with them.
    for (auto entry = uploaded_->begin(); entry != uploaded_->end();) {
        const auto wall = walls_.table.find(entry->first);
        if (wall == walls_.table.end()) {
            entry = uploaded_->erase(entry);
            continue;
        }
        std::erase_if(entry->second,
                      [&](const auto& clip) { return !wall->second.players.contains(clip.first); });
        ++entry;
    }
    std::erase_if(drawn_from_, [&](const auto& entry) {
        const auto wall = walls_.table.find(entry.first);
        return wall == walls_.table.end() || !wall->second.last_shown;
    });
    std::erase_if(pictures_, [&](const auto& entry) {
        const auto wall = walls_.table.find(entry.first);
        return wall == walls_.table.end() || !wall->second.last_shown;
    });
}

void ClipWallsOnAir::draw(const ModelState& snapshot, int64_t now_ms,
                          const LivePictureContext& context, LiveRecords& live) {
    const MainCanvasShape canvas = main_canvas_shape(snapshot);
    for (const auto& [id, wall] : walls_.table) {
        const Shared<Source>* source = snapshot.sources.find(id);
        if (source == nullptr || *source == nullptr || !wall.last_shown || !shown_.contains(id)) {
            continue;
        }
        const ClipWallSettings settings = clip_wall_settings((*source)->props);
        const ClipWallFrameSize frame = clip_wall_frame_size(settings, canvas.aspect);
        const std::vector<ClipWallTile> tiles =
            clip_wall_tiles(settings, frame, canvas.reference_height, now_ms, wall.weights);
        const auto [width, height] = wall_picture_size(
            frame, canvas.reference_height, context.device.limits().maxTextureDimension2D);
        const auto found = uploaded_->find(id);
        DrawnFrom from{settings, tiles, {}, width, height};
        for (const std::string& clip : wall.clips) {
            std::shared_ptr<const WallClipPicture> picture;
            if (found != uploaded_->end()) {
                if (const auto at = found->second.find(clip); at != found->second.end()) {
                    picture = at->second;
                }
            }
            from.clips.push_back(std::move(picture));
        }
        LiveRecord& record = pictures_[id];
        record.changed = false;
        if (record.picture) {
            if (const auto last = drawn_from_.find(id);
                last != drawn_from_.end() && last->second == from) {
                continue;
            }
        }
        const WallClipPictureOf picture_of = [&](size_t clip) -> const WallClipPicture* {
            return clip < from.clips.size() ? from.clips[clip].get() : nullptr;
        };
        const std::vector<uint8_t> pixels =
            draw_wall_picture(tiles, settings, frame, width, height, picture_of);
        if (!ensure_live_picture(context, record, width, height,
                                 WGPUTextureFormat_RGBA8UnormSrgb) ||
            !gpu::write_texture(context.device, record.picture->texture->texture.get(), pixels,
                                width * 4)) {
            continue;
        }
        record.alpha_mode = 1;  // premultiplied
        record.current = std::monostate{};
        record.generation += 1;
        record.changed = true;
        drawn_from_.insert_or_assign(id, std::move(from));
    }
    for (auto& [id, record] : pictures_) {
        if (record.picture) {
            live.insert_or_assign(id, std::move(record));
        }
    }
    pictures_.clear();
}

void ClipWallsOnAir::take_back(LiveRecords& live) {
    for (const auto& [id, wall] : walls_.table) {
        if (auto lent = live.find(id); lent != live.end()) {
            pictures_.insert_or_assign(id, std::move(lent->second));
            live.erase(lent);
        }
    }
}

}  // namespace tandra::render
