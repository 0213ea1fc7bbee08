#pragma once
// A plug-in source's step in the per-frame source pass: the manager it is served by, its
// instance made and kept up to date with its settings, whether it is shown, the sources and
// scenes it is fed the pictures of, and the frames it drew taken into its picture. Without any
// plug-in manager the source shows the placeholder with "no plugin host".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "plugin/manager/plugin_instances.h"
#include "render/card/transport/transport_offer.h"
#include "render/sources/plugin_frames/manager_choice.h"
#include "render/sources/plugin_frames/plugin_link.h"
#include "render/sources/plugin_frames/plugin_picture.h"

namespace tandra::render::plugin_frames {

// "plugin." followed by a plug-in id, "/" and a kind, both non-empty; the kind is what follows
// the first "/". None for any other type id.
struct PluginTypeParts {
    std::string_view plugin_id;
    std::string_view kind;
};
std::optional<PluginTypeParts> plugin_type_parts(std::string_view type_id);

// What a plug-in source keeps between frames: made on its first step with a manager, kept with
// the source's runtime and dropped with it.
struct PluginSourceState {
    std::string key;  // the source's id as text
    std::shared_ptr<PluginManager> manager;
    std::optional<uint64_t> instance;
    std::optional<bool> told_shown;
    std::set<PluginNodeFeed> fed;  // the references last registered with the instance
    PluginLink link;
};

struct PluginStepInput {
    std::string_view type_id;
    Uuid source;
    // The source's settings as the plug-in reads them, and the sources and scenes they refer to.
    std::string_view values_json;
    std::span<const PluginNodeFeed> nodes;
    bool shown = false;  // in the program or kept live this frame
    double rate = 60;    // the main canvas's frames per second
    uint64_t now_ns = 0;
    const TransportOffer& offer;
    uint32_t max_texture_dimension = 0;
    bool sound_wanted = false;
    std::function<void(const Uuid& source, std::span<const float> samples)> push_sound;
};

// Does nothing for a type id that is not a plug-in source's. `shared` is the process-wide
// manager (null when no plug-in host runs); `slot` is the renderer's hold on managers.
void plugin_source_step(const PluginStepInput& input, PluginManagerSlot& slot,
                        const std::shared_ptr<PluginManager>& shared,
                        std::unique_ptr<PluginSourceState>& state, PluginPicture& picture);

}  // namespace tandra::render::plugin_frames
