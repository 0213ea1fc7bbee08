#include "audio/planning/audio_cycle_inputs.h"

#include <algorithm>
#include <utility>

#include "audio/planning/audio_input_plans.h"
#include "audio/planning/audio_window_sound.h"
#include "base/uuid.h"
#include "model/audio/camera_audio.h"
#include "model/edit/audio/mix_tracks.h"
#include "model/records/transitions/stinger.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {

bool planned(const std::vector<audio::InputPlan>& plans, std::string_view id) {
    return std::ranges::any_of(plans, [&](const audio::InputPlan& plan) { return plan.id == id; });
}

// A plug-in's input is heard by the plug-in alone.
audio::InputPlan plugin_input(std::string id, std::string name, audio::InputKind kind) {
    audio::InputPlan plan;
    plan.id = std::move(id);
    plan.name = std::move(name);
    plan.kind = std::move(kind);
    plan.gain = 1.0f;
    plan.pan = 0.5f;
    return plan;
}

std::optional<audio::InputKind> source_feed_kind(const Source& source,
                                                 DeviceResolutionCache& devices,
                                                 DeviceResolutionCache::Clock::time_point now) {
    if (source.type_id == "tandra.camera") {
        if (!camera_audio_device(source)) {
            return std::nullopt;
        }
        return devices.resolve_camera_sound(source, now);
    }
    if (source.type_id == "tandra.audio_input" || source.type_id == "tandra.audio_output") {
        return devices.resolve_audio_source_capture(source, now);
    }
    if (source.type_id == "tandra.game_capture" || source.type_id == "tandra.window_capture") {
        return source_sound_application(source);
    }
    return std::nullopt;
}

}  // namespace

std::optional<audio::InputPlan> transitions_input(const ModelState& state) {
    bool sounding = false;
    bool monitored = false;
    for (const Transition* transition : all_transitions(state)) {
        if (const auto* stinger = std::get_if<Stinger>(&transition->kind)) {
            sounding = true;
            monitored = monitored || stinger->monitor;
        }
    }
    if (!sounding) {
        return std::nullopt;
    }
    audio::InputPlan plan;
    plan.id = std::string(transition_sound_id_text);
    plan.name = "Transitions";
    plan.kind = audio::input_kind::Pushed{};
    plan.gain = 1.0f;
    plan.pan = 0.5f;
    plan.tracks = 1;
    plan.on_air = true;
    plan.monitor = monitored ? audio::MonitorMode::HeadphonesAndStream : audio::MonitorMode::Off;
    return plan;
}

void append_plugin_feeds(std::vector<audio::InputPlan>& plans, const std::vector<PluginFeed>& feeds,
                         const ModelState& state, DeviceResolutionCache& devices,
                         DeviceResolutionCache::Clock::time_point now) {
    for (const PluginFeed& feed : feeds) {
        if (feed.kind == plugin_feed_of_device) {
            std::string id = "plugin-feed:" + feed.name;
            if (planned(plans, id)) {
                continue;
            }
            const std::string shown = feed.name.empty() ? "the default input" : feed.name;
            plans.push_back(plugin_input(std::move(id), "a plugin's input (" + shown + ")",
                                         audio::input_kind::Device{feed.name}));
            continue;
        }
        const std::string& id = feed.name;
        if (planned(plans, id)) {
            continue;
        }
        const std::optional<Uuid> source_id = parse_uuid_opt(id);
        const Shared<Source>* source = source_id ? state.sources.find(*source_id) : nullptr;
        if (source == nullptr || !(*source)->audio) {
            continue;
        }
        std::optional<audio::InputKind> kind = source_feed_kind(**source, devices, now);
        if (!kind) {
            continue;
        }
        audio::InputPlan plan =
            plugin_input(id, std::string((*source)->name.text()), std::move(*kind));
        plan.filters = audio_filter_chain((*source)->filters);
        plan.muted = (*source)->audio->muted;
        plans.push_back(std::move(plan));
    }
}

}  // namespace tandra
