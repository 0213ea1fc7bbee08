#include "render/composition/scenes/scene_layer_list.h"

#include "render/composition/scenes/look_shadows.h"

namespace tandra::render {

PreparedLayerList scene_layer_list(const SceneGroup& group, const OverridePictures& overrides,
                                   const DrawContext& context) {
    PreparedLayerList list;
    list.scene = group.layout;
    for (uint64_t i = 0; i < group.layout.layers.size(); ++i) {
        const PlacedLayer& layer = group.layout.layers[i];
        EntryPicture picture = i < group.pictures.size() ? group.pictures[i] : EntryPicture{};
        if (layer.nested_scene) {
            const auto drawn = context.nested.find(*layer.nested_scene);
            picture = drawn != context.nested.end() ? EntryPicture{drawn->second.group.get(), 1}
                                                    : EntryPicture{};
        }
        if (const auto o = overrides.find(i);
            o != overrides.end() && o->second.group && !o->second.whole_target) {
            picture = EntryPicture{o->second.group->get(), 1};
        }
        list.pictures.push_back(picture);
    }
    list.clip_groups = group.clip_groups;
    list.blur_boxes = group.blur_boxes;
    // A look's halos are cast as the shadows of the layer's shape, not drawn again by its quad.
    for (uint64_t i = 0; i < list.scene.layers.size(); ++i) {
        std::vector<LayerShadow> shadows = look_halo_shadows(list.scene.layers[i]);
        if (!shadows.empty()) {
            list.scene.layers[i].look->nhalos = 0;
            list.shadows.emplace(i, std::move(shadows));
        }
    }
    return list;
}

LayerPictures whole_target_pictures(const OverridePictures& overrides) {
    LayerPictures whole;
    for (const auto& [index, picture] : overrides) {
        if (picture.group && picture.whole_target) {
            whole[index] = picture.group->get();
        }
    }
    return whole;
}

}  // namespace tandra::render
