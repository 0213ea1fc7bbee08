#pragma once
// Once per rendered frame of a plug-in layer: keep its slot set, take the host's newest frame
// into the layer's picture, ask for the next frame, and show a placeholder while none flow.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "render/card/transport/transport_offer.h"
#include "render/sources/plugin_frames/plugin_link.h"
#include "render/sources/plugin_frames/plugin_manager.h"
#include "render/sources/plugin_frames/plugin_picture.h"

namespace tandra::render::plugin_frames {

struct PumpInput {
    PluginManager& manager;
    uint64_t instance = 0;
    std::string_view plugin_id;
    const TransportOffer& offer;
    uint32_t max_texture_dimension = 0;
    double rate = 0;  // frames per second
    uint64_t now_ns = 0;  // performance-counter nanoseconds
    // The layer's sound: handed on when wanted, else dropped.
    bool sound_wanted = false;
    Uuid layer_id;
    std::function<void(const Uuid& layer, std::span<const float> samples)> push_sound;
};

// A request without an answer stops blocking new ones after this long, once the manager no
// longer lists it.
inline constexpr uint64_t abandoned_request_ns = 2'000'000'000;

void pump_plugin_layer(const PumpInput& input, PluginLink& link, PluginPicture& picture);

// Fills the picture with the placeholder at `wanted` (when the card can take it, else 640 x
// 360) and sets the status text; draws again only when the text or the size changed.
void show_plugin_status(PluginLink& link, PluginPicture& picture, std::optional<FrameSize> wanted,
                        uint32_t max_texture_dimension, std::string text);

}  // namespace tandra::render::plugin_frames
