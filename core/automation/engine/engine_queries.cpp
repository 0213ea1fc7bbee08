#include "automation/engine/engine_queries.h"

#include "automation/engine/automation_loop.h"
#include "automation/engine/engine_state.h"
#include "base/unicode.h"
#include "model/state/model_queries.h"

namespace tandra {

std::set<Uuid> stopped_trigger_sources(const ModelState& state) {
    static constexpr std::string_view live_kinds[] = {"tandra.ndi", "tandra.spout", "tandra.camera",
                                                      "tandra.game_capture"};
    std::set<Uuid> out;
    for (const auto& [id, rule] : state.rules) {
        const auto* stopped = std::get_if<TriggerSourceStopped>(&rule->trigger);
        if (!rule->enabled || !stopped) {
            continue;
        }
        const auto* source = state.sources.find(stopped->source);
        if (source && std::find(std::begin(live_kinds), std::end(live_kinds),
                                (*source)->type_id) != std::end(live_kinds)) {
            out.insert(stopped->source);
        }
    }
    return out;
}

std::set<Uuid> detector_sources(const ModelState& state) {
    std::set<Uuid> out;
    for (const auto& [id, detector] : state.detectors) {
        if (detector->enabled) {
            for (const Watch& watch : detector->watch) {
                out.insert(watch.source);
            }
        }
    }
    return out;
}

std::string describe_layer(const ModelState& state, const Uuid& item) {
    auto found = scene_item_lookup(state, item);
    if (!found) {
        return "a layer";
    }
    std::string name = layer_name_for(state, item);
    if (name.empty()) {
        name = "a layer";
    }
    if (const auto* scene = state.scenes.find(found->location.scene)) {
        return name + " in " + std::string((*scene)->name.text());
    }
    return name;
}

std::map<std::string, std::string> front_window_variables(std::string_view program_path,
                                                         std::string_view window_title) {
    std::string_view app = program_path;
    if (const size_t cut = app.find_last_of("/\\"); cut != std::string_view::npos) {
        app.remove_prefix(cut + 1);
    }
    std::string app_name(app);
    if (app_name.size() >= 4 && to_lower(app_name.substr(app_name.size() - 4)) == ".exe") {
        app_name.resize(app_name.size() - 4);
    }
    std::map<std::string, std::string> out;
    for (const auto& [key, value] :
         {std::pair<const char*, std::string>{"app", app_name},
          {"window", std::string(window_title)}, {"program", std::string(program_path)}}) {
        out[std::string("front.") + key] = value;
        out[std::string("trigger.") + key] = value;
    }
    return out;
}

void note_picture(EngineState& engine, const Uuid& source, std::optional<uint64_t> fingerprint) {
    const uint64_t now = engine.clock->now_ms();
    auto pictures = engine.pictures.strict();
    PictureTrack& track = (*pictures)[source];
    auto stretch_over = [&](const std::optional<uint64_t>& last) {
        return !last || (now > *last && now - *last > 500);
    };
    if (stretch_over(track.last_at)) {
        track.since = now;
    }
    track.last_at = now;
    if (!fingerprint || !track.fingerprint || *fingerprint != *track.fingerprint) {
        if (stretch_over(track.changed_at)) {
            track.changed_since = now;
        }
        track.changed_at = now;
    }
    track.fingerprint = fingerprint;
}

std::optional<PictureTrack> picture_track(EngineState& engine, const Uuid& source) {
    auto pictures = engine.pictures.strict();
    auto found = pictures->find(source);
    return found == pictures->end() ? std::nullopt : std::optional<PictureTrack>(found->second);
}

}  // namespace tandra
