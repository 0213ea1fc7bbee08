#include "model/commands/command_rules.h"

#include <set>
#include <vector>

#include <fmt/format.h>

#include "base/unicode.h"

namespace tandra {

std::string trim_label(std::string text) {
    return std::string(trim_white_space(text));
}

std::expected<void, CommandError> check_frame_rate(uint32_t numerator, uint32_t denominator) {
    if (numerator == 0 || denominator == 0) {
        return std::unexpected(command_errors::ValueOutOfRange{"frame rate"});
    }
    const double rate = static_cast<double>(numerator) / static_cast<double>(denominator);
    if (rate < 1.0 || rate > 240.0) {
        return std::unexpected(command_errors::ValueOutOfRange{
            fmt::format("{}/{} fps: 1 to 240 frames a second", numerator, denominator)});
    }
    return {};
}

bool is_link_type(std::string_view type_id) {
    return type_id == "tandra.mirror" || type_id == "tandra.dynamic" ||
           type_id == "tandra.switcher";
}

bool is_window_or_game_capture(std::string_view type_id) {
    return type_id == "tandra.window_capture" || type_id == "tandra.game_capture";
}

std::expected<Scene*, CommandError> scene_mut(ModelState& state, const Uuid& scene) {
    Scene* writable = edit_record(state.scenes, scene);
    if (writable == nullptr) {
        return std::unexpected(command_errors::UnknownNode{scene});
    }
    return writable;
}

std::expected<Source*, CommandError> source_mut(ModelState& state, const Uuid& source) {
    Source* writable = edit_record(state.sources, source);
    if (writable == nullptr) {
        return std::unexpected(command_errors::UnknownNode{source});
    }
    return writable;
}

std::expected<Item*, CommandError> item_at(ModelState& state, const ItemLocation& location) {
    if (!scene_has_layout(state, location.scene, location.canvas) ||
        location.index >= (*state.scenes.find(location.scene))
                               ->layouts.at(location.canvas)
                               .items.size()) {
        return std::unexpected(command_errors::UnknownNode{location.scene});
    }
    Scene* scene = TRY(scene_mut(state, location.scene));
    return &scene->layouts.at(location.canvas).items[location.index];
}

bool set_node_name_raw(ModelState& state, const Uuid& id, Name name) {
    if (Source* source = edit_record(state.sources, id)) {
        source->name = std::move(name);
        return true;
    }
    if (Scene* scene = edit_record(state.scenes, id)) {
        scene->name = std::move(name);
        return true;
    }
    if (Canvas* canvas = edit_record(state.canvases, id)) {
        canvas->name = std::move(name);
        return true;
    }
    return false;
}

bool scene_has_layout(const ModelState& state, const Uuid& scene, const Uuid& canvas) {
    const Shared<Scene>* held = state.scenes.find(scene);
    return held != nullptr && (*held)->layouts.contains(canvas);
}


int64_t unix_millis_now(const Clock& clock) {
    return clock.unix_ms();
}

int64_t unix_seconds_now(const Clock& clock) {
    return clock.unix_ms() / 1000;
}

}  // namespace tandra
