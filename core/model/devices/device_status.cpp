#include "model/devices/device_status.h"

#include <variant>

namespace tandra {
namespace {

// A Windows audio endpoint id ("{0.0.1.00000000}.{guid}") stands in for the name of an endpoint
// that is no longer listed, so "waiting for" it would show the user a meaningless text.
bool is_endpoint_id(std::string_view label) {
    return label.starts_with("{0.0.") && label.find("}.{") != std::string_view::npos;
}

bool shows_source(const Scene& scene, const Uuid& source) {
    for (const auto& [canvas, layout] : scene.layouts) {
        for (const Item& item : layout.items) {
            const auto* shown = std::get_if<item_contents::Source>(&item.content);
            if (shown != nullptr && shown->source == source) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::string device_status_text(DeviceMatch outcome, const DeviceIdentity& stored) {
    const std::string label(identity_label(stored));
    switch (outcome) {
        case DeviceMatch::KindOnly:
            return "A matching " + label + " is connected. Reconnect to use it";
        case DeviceMatch::Ambiguous:
            return "Two identical " + label + " are connected; pick one";
        case DeviceMatch::InUse:
            return "Waiting for " + label + "; another source is using it";
        default:
            if (is_endpoint_id(label)) {
                return "Its audio device is gone: Windows no longer lists the one it was set to. "
                       "Choose its device again";
            }
            return "Waiting for " + label + " to be connected";
    }
}

std::string in_use_text(const DeviceIdentity& identity, std::string_view source_name,
                        std::optional<std::string_view> scene_name) {
    std::string text = "Waiting for " + std::string(identity_label(identity)) + "; it's in use by \"" +
                       std::string(source_name) + "\"";
    if (scene_name) {
        text += " in scene \"" + std::string(*scene_name) + "\"";
    }
    return text;
}

std::optional<std::string> scene_showing_source(const ModelState& state, const Uuid& source) {
    for (const Uuid& id : state.scene_order) {
        const Shared<Scene>* scene = state.scenes.find(id);
        if (scene != nullptr && shows_source(**scene, source)) {
            return std::string((*scene)->name.text());
        }
    }
    return std::nullopt;
}

}  // namespace tandra
