#include "render/images/picture_store/picture_info.h"

namespace tandra::render {
namespace {

template <typename Groups, typename Sizes>
PictureInfo by_source(const Groups& groups, const Sizes& sizes, const Uuid& id, uint8_t alpha) {
    const auto group = groups.find(id);
    const auto size = sizes.find(id);
    if (group == groups.end() || group->second == nullptr || size == sizes.end()) {
        return {};
    }
    return {group->second, size->second.first, size->second.second, alpha};
}

}  // namespace

PictureInfo picture_info_by_key(const PictureStores& stores, const PictureSizes& sizes,
                                PictureUse& use, const PictureAsk& ask, const FilterInput& input) {
    if (const auto* still = std::get_if<StillKey>(&input)) {
        const auto found = stores.stills.find(still->path);
        if (found == stores.stills.end() || !found->second) {
            return {};
        }
        return {found->second->bind_group.get(), found->second->width, found->second->height, 0};
    }
    if (const auto* live = std::get_if<LiveKey>(&input)) {
        const bool on_program = ask.in_program_render && ask.shown_on_program != nullptr &&
                                ask.shown_on_program->contains(live->source);
        if (!on_program) {
            use.live_use[live->source] = ask.now;
        }
        const auto found = stores.live.find(live->source);
        if (found == stores.live.end() || !found->second.picture) {
            return {};
        }
        const LivePictureOnCard& picture = *found->second.picture;
        return {picture.bind_group.get(), picture.width, picture.height, found->second.alpha_mode};
    }
    if (const auto* filtered = std::get_if<FilterResultKey>(&input)) {
        return by_source(stores.filter_results, sizes.filter_results, filtered->source, 1);
    }
    if (const auto* layer = std::get_if<LayerTextureKey>(&input)) {
        return by_source(stores.layer_textures, sizes.layer_textures, layer->source, 0);
    }
    const Uuid& generated = std::get<GeneratedKey>(input).source;
    use.generated_use[generated] = ask.now;
    const auto found = stores.generated.find(generated);
    if (found == stores.generated.end() || !found->second.group || !*found->second.group) {
        return {};
    }
    return {found->second.group->get(), found->second.width, found->second.height, 1};
}

}  // namespace tandra::render
