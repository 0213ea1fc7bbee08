#include "render/sources/plugin_frames/plugin_previews.h"

#include <utility>

#include <fmt/format.h>

#include "render/sources/plugin_frames/pump.h"

namespace tandra::render::plugin_frames {

PluginPreviews::PluginPreviews(MakePicture make_picture, RenderAlone render_alone)
    : make_picture_(std::move(make_picture)), render_alone_(std::move(render_alone)) {}

PreviewAnswer PluginPreviews::frame(const std::shared_ptr<PluginManager>& manager,
                                    uint64_t instance, const TransportOffer& offer,
                                    uint32_t max_texture_dimension, uint64_t now_ns) {
    if (!manager) {
        return std::string("no plugin manager");
    }
    if (!manager->instance_known(instance)) {
        return std::string("preview closed");
    }
    auto found = layers_.find(instance);
    if (found == layers_.end()) {
        PreviewLayer layer{new_plugin_link(fmt::format("preview:{}", instance), manager, instance),
                           make_picture_()};
        found = layers_.emplace(instance, std::move(layer)).first;
    }
    PreviewLayer& layer = found->second;
    const PumpInput input{*manager, instance, "preview", offer, max_texture_dimension,
                          30.0,     now_ns,   false,     Uuid{}, {}};
    pump_plugin_layer(input, layer.link, *layer.picture);
    if (!layer.picture->size()) {
        return std::string("preview is starting");
    }
    auto picture = render_alone_(*layer.picture);
    if (!picture) {
        return picture.error().message;
    }
    return std::move(*picture);
}

void PluginPreviews::retain(const std::set<uint64_t>& instances) {
    std::erase_if(layers_, [&](const auto& entry) { return !instances.contains(entry.first); });
}

}  // namespace tandra::render::plugin_frames
