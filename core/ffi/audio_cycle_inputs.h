#pragma once
// The inputs a cycle adds after the sources' own: the transitions' sound, and the sound plug-ins
// ask for, a device's or a source's.

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "audio/input_plan.h"
#include "ffi/audio_capture_resolution.h"
#include "model/state/model_state.h"

namespace tandra {

// When some transition of the collection plays a sound of its own: one pushed input on track 1,
// always on air, heard in the headphones too when such a transition asks for it.
std::optional<audio::InputPlan> transitions_input(const ModelState& state);

namespace plugin_feeds {
struct Device {
    std::string reference;  // empty: the system's default input
    friend bool operator==(const Device&, const Device&) = default;
};
struct Source {
    std::string id;  // a source's id text
    friend bool operator==(const Source&, const Source&) = default;
};
}  // namespace plugin_feeds

using PluginAudioFeed = std::variant<plugin_feeds::Device, plugin_feeds::Source>;

// Appends, in feed order, one input per feed not already planned: a device feed as
// "plugin-feed:" and its reference; a source feed as that source, resolved like the source itself,
// when it exists, has sound and captures a device, a camera's sound or an application. Neither is
// mixed into any track: the plug-in takes the sound it asked for.
void append_plugin_feeds(std::vector<audio::InputPlan>& plans,
                         const std::vector<PluginAudioFeed>& feeds, const ModelState& state,
                         DeviceResolutionCache& devices,
                         DeviceResolutionCache::Clock::time_point now);

}  // namespace tandra
