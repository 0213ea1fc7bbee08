#pragma once
// The inputs a cycle adds after the sources' own: the transitions' sound, and the sound plug-ins
// ask for, a device's or a source's.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "audio/engine/input_plan.h"
#include "audio/planning/audio_capture_resolution.h"
#include "model/state/model_state.h"
#include "plugin/manager/plugin_audio_feeds.h"

namespace tandra {

// When some transition of the collection plays a sound of its own: one pushed input on track 1,
// always on air, heard in the headphones too when such a transition asks for it.
std::optional<audio::InputPlan> transitions_input(const ModelState& state);

// Appends, in feed order, one input per feed not already planned: a device feed as
// "plugin-feed:" and its device reference; a source feed as the source its name ids, resolved like
// the source itself, when it exists, has sound and captures a device, a camera's sound or an
// application. Neither is mixed into any track: the plug-in takes the sound it asked for.
void append_plugin_feeds(std::vector<audio::InputPlan>& plans, const std::vector<PluginFeed>& feeds,
                         const ModelState& state, DeviceResolutionCache& devices,
                         DeviceResolutionCache::Clock::time_point now);

}  // namespace tandra
