#include "render/images/picture_store/picture_stores.h"

#include <algorithm>

namespace tandra::render {
namespace {

template <typename Map>
std::optional<WGPUBindGroup> group_in(const Map& map, const Uuid& id) {
    const auto found = map.find(id);
    if (found == map.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace

std::optional<WGPUBindGroup> picture_by_key(const PictureStores& stores, const FilterInput& input) {
    if (const auto* still = std::get_if<StillKey>(&input)) {
        const auto found = stores.stills.find(still->path);
        if (found == stores.stills.end() || !found->second) {
            return std::nullopt;
        }
        return found->second->bind_group.get();
    }
    if (const auto* live = std::get_if<LiveKey>(&input)) {
        const auto found = stores.live.find(live->source);
        if (found == stores.live.end() || !found->second.picture) {
            return std::nullopt;
        }
        return found->second.picture->bind_group.get();
    }
    if (const auto* filtered = std::get_if<FilterResultKey>(&input)) {
        return group_in(stores.filter_results, filtered->source);
    }
    if (const auto* layer = std::get_if<LayerTextureKey>(&input)) {
        return group_in(stores.layer_textures, layer->source);
    }
    const auto generated = stores.generated.find(std::get<GeneratedKey>(input).source);
    if (generated == stores.generated.end() || !generated->second.group) {
        return std::nullopt;
    }
    return generated->second.group->get();
}

bool pixels_opaque(std::span<const uint8_t> rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) {
            return false;
        }
    }
    return true;
}

void note_opaque_picture(PictureStores& stores, const std::string& path, bool opaque,
                         const PictureTexture& picture) {
    const bool stand_in = picture.texture && picture.texture->spec.width == 1 &&
                          picture.texture->spec.height == 1 &&
                          (picture.width != 1 || picture.height != 1);
    if (opaque && !stand_in) {
        stores.opaque_stills.insert(path);
    } else {
        stores.opaque_stills.erase(path);
    }
}

void install_still_picture(PictureStores& stores, const std::string& key,
                           std::shared_ptr<PictureTexture> picture, bool opaque) {
    stores.failed_reads.erase(key);
    stores.budget_evicted.erase(key);
    stores.requested.erase(key);
    stores.still_sizes[key] = {picture->width, picture->height};
    note_opaque_picture(stores, key, opaque, *picture);
    stores.stills[key] = std::move(picture);
}

void upload_still_picture(gpu::Device& device, GpuHealth& health, const TextureLimits& limits,
                          const PictureBinding& binding, PictureStores& stores,
                          const std::string& key, std::span<const uint8_t> rgba, uint32_t width,
                          uint32_t height) {
    const bool opaque = pixels_opaque(rgba.first(rgba.size() / 4 * 4));
    auto picture = std::make_shared<PictureTexture>(
        make_picture_texture(device, health, limits, binding, rgba, width, height, "still"));
    stores.pushed[key] = PushedStill{picture, opaque, std::nullopt};
    install_still_picture(stores, key, std::move(picture), opaque);
}

std::unordered_map<Uuid, std::pair<uint32_t, uint32_t>, LiveIdHash> live_picture_sizes(
    const PictureStores& stores) {
    std::unordered_map<Uuid, std::pair<uint32_t, uint32_t>, LiveIdHash> sizes;
    for (const auto& [id, record] : stores.live) {
        if (record.picture) {
            sizes[id] = {record.picture->width, record.picture->height};
        }
    }
    for (const auto& [id, size] : stores.reported_sizes) {
        sizes[id] = size;
    }
    return sizes;
}

}  // namespace tandra::render
