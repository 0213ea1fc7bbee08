#include "render/composition/lit_scenes/chained_lit_scenes.h"

#include <memory>

#include "render/composition/scenes/scene_filters.h"
#include "render/passes/filter_chain/linked_filter_chain.h"

namespace tandra::render {

LitSceneHooks chained_lit_scene_hooks(LayerChainContext& chain) {
    LitSceneHooks hooks;
    hooks.filter = [&chain](WGPUCommandEncoder encoder, const PassOutput& picture,
                            std::span<const Filter> filters,
                            uint64_t key) -> std::optional<PassOutput> {
        // A scene's picture is drawn at its own size: no room around it.
        const GeneralFilterChain run = layer_filter_chain(
            chain, std::vector<Filter>(filters.begin(), filters.end()), {"tandra.scene", 0});
        auto filtered = run_linked_filter_chain(
            run, encoder, {picture.texture, picture.width, picture.height}, 1, std::nullopt, key);
        if (!filtered || !filtered->picture || !filtered->picture->picture) {
            return std::nullopt;
        }
        gpu::Owned<WGPUBindGroup> group =
            texture_bind_group(chain.renderer, filtered->picture->picture.get());
        if (!group) {
            return std::nullopt;
        }
        return PassOutput{filtered->picture->width, filtered->picture->height,
                          std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(group)),
                          filtered->picture->picture};
    };
    hooks.has_pass = [](const Filter& filter) { return filter_kind_has_pass(filter.type_id); };
    return hooks;
}

}  // namespace tandra::render
