#include "render/sources/clip_walls_on_air/clip_walls_on_air.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "gpu/text.h"
#include "gpu/transfer.h"
#include "media/capture/source_sound_board.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "model/records/scenes/canvas.h"
#include "model/records/sources/source.h"
#include "render/card/shaders/bindings.h"
#include "render/card/textures/texture_maker.h"
#include "render/sources/clip_folders/watched_wall_folders.h"
#include "render/sources/clip_wall_tiles/clip_wall_tiles.h"
#include "render/sources/clip_walls/wall_retention.h"
#include "render/sources/clip_walls_on_air/wall_clip_sound.h"
#include "render/sources/clip_walls_on_air/wall_picture.h"
#include "render/sources/clip_walls_on_air/wall_tile_shade.h"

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

// The pixel height each node swapped into (or fading over) a tile is wanted at: its tallest
// tile's, at least 1 and at most the wall picture's longest side.
std::unordered_map<Uuid, uint32_t, clip_walls::UuidHash> wall_node_heights(
    std::span<const ClipWallTile> tiles, ClipWallFrameSize frame, uint32_t height) {
    std::unordered_map<Uuid, uint32_t, clip_walls::UuidHash> out;
    for (const ClipWallTile& tile : tiles) {
        const WallTileRect r = pushed_in_rect(tile, frame);
        const double px = (r.y1 - r.y0) / std::max(frame.height, 1e-9) * height;
        const auto wanted = static_cast<uint32_t>(std::clamp<double>(
            std::isfinite(px) ? std::ceil(px) : 1.0, 1.0, wall_picture_longest_side));
        for (const std::optional<Uuid>& node : {tile.node, tile.overlay}) {
            if (node) {
                uint32_t& held = out[*node];
                held = std::max(held, wanted);
            }
        }
    }
    return out;
}

void copy_whole_texture(const gpu::Procs& procs, WGPUCommandEncoder encoder, WGPUTexture from,
                        WGPUTexture to, uint32_t width, uint32_t height) {
    WGPUTexelCopyTextureInfo source{};
    source.texture = from;
    source.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyTextureInfo target{};
    target.texture = to;
    target.aspect = WGPUTextureAspect_All;
    WGPUExtent3D size{width, height, 1};
    procs.CommandEncoderCopyTextureToTexture(encoder, &source, &target, &size);
}

}  // namespace

bool ClipWallsOnAir::upload_clip_frame(const LivePictureContext& context,
                                       const WallClipPicture& frame, ClipOnCard& kept) {
    if (frame.width == 0 || frame.height == 0 ||
        frame.rgba.size() < uint64_t{frame.width} * frame.height * 4) {
        return false;
    }
    if (!kept.texture || kept.texture->spec.width != frame.width ||
        kept.texture->spec.height != frame.height) {
        TextureSpec spec;
        spec.label = "clip wall clip";
        spec.width = frame.width;
        spec.height = frame.height;
        spec.format = WGPUTextureFormat_RGBA8UnormSrgb;
        spec.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
        kept.texture =
            make_texture_with_limits(context.device, context.health, context.limits, spec);
        if (!kept.texture) {
            return false;
        }
        auto group = create_texture_group(context.device, context.picture_layout,
                                          kept.texture->view.get(), context.picture_sampler);
        if (!group) {
            kept.texture.reset();
            return false;
        }
        kept.group = std::move(*group);
    }
    if (!gpu::write_texture(context.device, kept.texture->texture.get(),
                            std::span(frame.rgba).first(size_t{frame.width} * frame.height * 4),
                            frame.width * 4)) {
        return false;
    }
    kept.shown.group = kept.group.get();
    kept.shown.alpha_mode = 2;  // decoded video is opaque
    kept.shown.aspect = double(frame.width) / frame.height;
    return true;
}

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
    std::erase_if(clips_on_card_, [&](const auto& entry) {
        const auto wall = walls_.table.find(entry.first);
        return wall == walls_.table.end() || !wall->second.last_shown;
    });
    std::erase_if(card_targets_, [&](const auto& entry) {
        const auto wall = walls_.table.find(entry.first);
        return wall == walls_.table.end() || !wall->second.last_shown;
    });
    std::erase_if(pictures_, [&](const auto& entry) {
        const auto wall = walls_.table.find(entry.first);
        return wall == walls_.table.end() || !wall->second.last_shown;
    });
}

void ClipWallsOnAir::draw(const ModelState& snapshot, int64_t now_ms,
                          const LivePictureContext& context, LiveRecords& live,
                          WallCardServices* card) {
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
        DrawnFrom from{settings, tiles, {}, {}, width, height};
        for (const std::string& clip : wall.clips) {
            std::shared_ptr<const WallClipPicture> picture;
            if (found != uploaded_->end()) {
                if (const auto at = found->second.find(clip); at != found->second.end()) {
                    picture = at->second;
                }
            }
            from.clips.push_back(std::move(picture));
            // A proxy's frames are cut already: the tile cuts them no further.
            const auto player = wall.players.find(clip);
            from.margins.push_back(clip_crop_margins(
                settings, player != wall.players.end() ? clip_walls::clip_frame_crop(player->second)
                                                       : std::array<double, 4>{}));
        }
        LiveRecord& record = pictures_[id];
        record.changed = false;
        const bool on_card = card != nullptr && card->solid != nullptr;
        // A node swapped into a tile changes with its own picture: such a wall is drawn anew
        // every frame.
        const bool swapped = on_card && std::ranges::any_of(tiles, [](const auto& t) {
                                 return t.node.has_value() || t.overlay.has_value();
                             });
        if (record.picture && !swapped) {
            if (const auto last = drawn_from_.find(id);
                last != drawn_from_.end() && last->second == from) {
                continue;
            }
        }
        if (!ensure_live_picture(context, record, width, height,
                                 WGPUTextureFormat_RGBA8UnormSrgb)) {
            continue;
        }
        if (on_card) {
            if (!draw_on_card(*card, context, id, wall.clips, from.clips, from.margins, tiles,
                              settings, frame, now_ms, record)) {
                continue;
            }
        } else {
            const WallClipPictureOf picture_of = [&](size_t clip) -> const WallClipPicture* {
                return clip < from.clips.size() ? from.clips[clip].get() : nullptr;
            };
            const WallClipMarginsOf margins_of = [&](size_t clip) {
                return clip < from.margins.size() ? from.margins[clip]
                                                  : clip_crop_margins(settings, {});
            };
            const std::vector<uint8_t> pixels =
                draw_wall_picture(tiles, settings, frame, width, height, picture_of, margins_of);
            if (!gpu::write_texture(context.device, record.picture->texture->texture.get(), pixels,
                                    width * 4)) {
                continue;
            }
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

bool ClipWallsOnAir::draw_on_card(WallCardServices& card, const LivePictureContext& context,
                                  const Uuid& wall, const std::vector<std::string>& names,
                                  const std::vector<std::shared_ptr<const WallClipPicture>>& clips,
                                  std::span<const std::array<double, 4>> margins,
                                  std::span<const ClipWallTile> tiles,
                                  const ClipWallSettings& settings, ClipWallFrameSize frame,
                                  int64_t now_ms, LiveRecord& record) {
    const uint32_t width = record.picture->width;
    const uint32_t height = record.picture->height;
    GpuPicture& target = card_targets_[wall];
    if (!target || target->spec.width != width || target->spec.height != height) {
        TextureSpec spec;
        spec.label = "clip wall";
        spec.width = width;
        spec.height = height;
        spec.format = WGPUTextureFormat_RGBA8UnormSrgb;
        spec.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
        target = make_texture_with_limits(context.device, context.health, context.limits, spec);
        if (!target) {
            card_targets_.erase(wall);
            return false;
        }
    }
    const gpu::Procs& procs = context.device.procs();
    WGPUCommandEncoderDescriptor descriptor{};
    descriptor.label = gpu::view_of("clip wall");
    gpu::Owned encoder(procs.DeviceCreateCommandEncoder(context.device.raw(), &descriptor),
                       procs.CommandEncoderRelease);

    // The clips' newest frames on the card, uploaded once each.
    std::unordered_map<std::string, ClipOnCard>& held = clips_on_card_[wall];
    std::erase_if(held, [&](const auto& entry) {
        return std::ranges::find(names, entry.first) == names.end();
    });
    std::vector<const WallNodePicture*> clip_pictures(names.size(), nullptr);
    const auto clip_of = [&](size_t clip) -> const WallNodePicture* {
        if (clip >= names.size() || clip >= clips.size() || !clips[clip]) {
            return nullptr;
        }
        if (clip_pictures[clip] == nullptr) {
            ClipOnCard& kept = held[names[clip]];
            if (kept.from != clips[clip] && !upload_clip_frame(context, *clips[clip], kept)) {
                held.erase(names[clip]);
                return nullptr;
            }
            kept.from = clips[clip];
            const std::array<double, 4> cut =
                clip < margins.size() ? margins[clip] : clip_crop_margins(settings, {});
            kept.shown.uv = {float(cut[0]), float(cut[1]), float(1 - cut[2]), float(1 - cut[3])};
            clip_pictures[clip] = &kept.shown;
        }
        return clip_pictures[clip];
    };
    std::unordered_map<Uuid, std::optional<WallNodePicture>, clip_walls::UuidHash> nodes;
    for (const auto& [node, wanted] : wall_node_heights(tiles, frame, height)) {
        nodes.emplace(node, card.node_picture ? card.node_picture(node, wanted, encoder.get())
                                              : std::nullopt);
    }
    const WallCardPictures pictures{
        card.solid, clip_of,
        [&](const Uuid& node) -> const WallNodePicture* {
            const auto found = nodes.find(node);
            return found != nodes.end() && found->second ? &*found->second : nullptr;
        },
        wall, now_ms};
    const WallCardLayers layers = wall_card_layers(tiles, settings, frame, width, height, pictures);
    const std::unordered_map<uint64_t, WGPUBindGroup> no_overrides;
    const QuadRun run{layers.scene, layers.entries, layers.pictures, {}, no_overrides, true};
    if (!draw_layer_quads(card.road, card.covers, encoder.get(),
                          {target->view.get(), width, height}, run)) {
        return false;
    }
    copy_whole_texture(procs, encoder.get(), target->texture.get(),
                       record.picture->texture->texture.get(), width, height);
    gpu::Owned commands(procs.CommandEncoderFinish(encoder.get(), nullptr),
                        procs.CommandBufferRelease);
    const WGPUCommandBuffer batch[] = {commands.get()};
    procs.QueueSubmit(context.device.queue(), 1, batch);
    return true;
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
