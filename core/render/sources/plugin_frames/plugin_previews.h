#pragma once
// Previews of a plug-in's own windows: one preview layer per instance, pumped like a layer (the
// plug-in id "preview", no sound, 30 frames a second) and rendered by itself.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "gpu/transfer.h"
#include "render/card/transport/transport_offer.h"
#include "render/sources/plugin_frames/plugin_link.h"
#include "render/sources/plugin_frames/plugin_manager.h"
#include "render/sources/plugin_frames/plugin_picture.h"

namespace tandra::render::plugin_frames {

// A picture, or the text that says why there is none.
using PreviewAnswer = std::variant<gpu::Picture, std::string>;

class PluginPreviews {
  public:
    using MakePicture = std::function<std::unique_ptr<PluginPicture>()>;
    // Renders a preview layer's picture by itself.
    using RenderAlone = std::function<Result<gpu::Picture>(PluginPicture& picture)>;

    PluginPreviews(MakePicture make_picture, RenderAlone render_alone);

    // `manager` is the one plugin_manager_for chose; null when there is none.
    PreviewAnswer frame(const std::shared_ptr<PluginManager>& manager, uint64_t instance,
                        const TransportOffer& offer, uint32_t max_texture_dimension,
                        uint64_t now_ns);

    // Drops the preview layers of every instance not in `instances`.
    void retain(const std::set<uint64_t>& instances);

    size_t size() const { return layers_.size(); }

  private:
    struct PreviewLayer {
        PluginLink link;
        std::unique_ptr<PluginPicture> picture;
    };

    MakePicture make_picture_;
    RenderAlone render_alone_;
    std::map<uint64_t, PreviewLayer> layers_;
};

}  // namespace tandra::render::plugin_frames
