#include "import-obs/scenes/layer_transitions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "import-obs/obs_json.h"

namespace tandra {
namespace {

Edge edge_of_direction(const json::Value& settings) {
    const std::string direction = obs_json::text_or(settings, "direction", "left");
    if (direction == "right") {
        return Edge::right;
    }
    if (direction == "up") {
        return Edge::top;
    }
    if (direction == "down") {
        return Edge::bottom;
    }
    return Edge::left;
}

Edge opposite(Edge edge) {
    switch (edge) {
        case Edge::left: return Edge::right;
        case Edge::right: return Edge::left;
        case Edge::top: return Edge::bottom;
        case Edge::bottom: return Edge::top;
    }
    return Edge::left;
}

std::string_view effect_word(LayerEffect effect) {
    switch (effect) {
        case LayerEffect::slide: return "Slide";
        case LayerEffect::zoom: return "Zoom";
        case LayerEffect::wipe: return "Wipe";
        default: return "Fade";
    }
}

std::string_view edge_word(Edge edge) {
    switch (edge) {
        case Edge::right: return "right";
        case Edge::top: return "top";
        case Edge::bottom: return "bottom";
        default: return "left";
    }
}

// The move transition's position bits name the edge it comes from or goes to; a zoom that
// grows (or a missing one) zooms, anything else fades.
void read_move(const json::Value& settings, bool showing, LayerTransition& out) {
    const int64_t fallback = showing ? 6 : 10;
    const int64_t position =
        obs_json::integer_member(settings, showing ? "position_in" : "position_out", fallback)
            .value_or(fallback);
    if ((position & 0x40) != 0 || (position & 0x02) != 0) {
        for (const auto& [bit, edge] : {std::pair{0x04, Edge::left}, std::pair{0x08, Edge::right},
                                        std::pair{0x10, Edge::top}, std::pair{0x20, Edge::bottom}}) {
            if ((position & bit) != 0) {
                out.effect = LayerEffect::slide;
                out.edge = edge;
                return;
            }
        }
    }
    out.edge = Edge::left;
    const json::Value* zoom = obs_json::member(settings, showing ? "zoom_in" : "zoom_out");
    bool zooms = zoom == nullptr;
    if (zoom != nullptr) {
        if (const bool* flag = zoom->if_bool()) {
            zooms = *flag;
        } else if (std::optional<double> amount = obs_json::number(zoom)) {
            zooms = *amount < 100;
        }
    }
    out.effect = zooms ? LayerEffect::zoom : LayerEffect::fade;
}

std::optional<LayerTransition> convert_side(const json::Value& item, bool showing,
                                            std::string_view item_name,
                                            std::string_view container_name,
                                            std::vector<std::string>& notes) {
    const json::Value* side =
        obs_json::object_member(item, showing ? "show_transition" : "hide_transition");
    if (side == nullptr) {
        return std::nullopt;
    }
    const std::string id = obs_json::text_or(*side, "id", "");
    const uint32_t duration = static_cast<uint32_t>(
        std::min<uint64_t>(obs_json::unsigned_member(*side, "duration").value_or(0), 20000));
    if (id.empty() || duration == 0 || id == "cut_transition") {
        return std::nullopt;
    }
    static const json::Value no_settings{json::Object{}};
    const json::Value* found = obs_json::object_member(*side, "transition");
    const json::Value& settings = found != nullptr ? *found : no_settings;
    const Edge dir = edge_of_direction(settings);
    const bool swipe_in = obs_json::is_true(settings, "swipe_in");

    LayerTransition transition;
    transition.duration_ms = duration;
    transition.ease = LayerEase::ease_in_out;
    bool unknown = false;
    if (id == "fade_transition" || id == "fade_to_color_transition") {
        transition.effect = LayerEffect::fade;
        transition.ease = LayerEase::linear;
    } else if (id == "wipe_transition") {
        transition.effect = LayerEffect::wipe;
        transition.edge = showing ? Edge::left : Edge::right;
        transition.ease = LayerEase::linear;
    } else if (id == "slide_transition") {
        transition.effect = LayerEffect::slide;
        transition.edge = showing ? opposite(dir) : dir;
    } else if (id == "swipe_transition") {
        // Swiping in slides the new picture over; swiping out uncovers it, which a wipe shows.
        const bool slides = showing == swipe_in;
        transition.effect = slides ? LayerEffect::slide : LayerEffect::wipe;
        transition.edge = slides ? dir : opposite(dir);
    } else if (id == "move_transition") {
        read_move(settings, showing, transition);
    } else {
        transition.effect = LayerEffect::fade;
        transition.ease = LayerEase::linear;
        unknown = true;
    }

    std::string towards;
    if (transition.effect == LayerEffect::slide || transition.effect == LayerEffect::wipe) {
        towards = fmt::format(" {} the {}", showing ? "from" : "to", edge_word(transition.edge));
    }
    const std::string phrase =
        fmt::format("{} {}{}, {} ms{}", showing ? "shows with" : "hides with",
                    effect_word(transition.effect), towards, duration,
                    unknown ? fmt::format(" (OBS's {} played as a fade)", id) : std::string());
    notes.push_back(fmt::format("Layer \"{}\" in \"{}\" {}", item_name, container_name, phrase));
    return transition;
}

}  // namespace

LayerTransitions convert_layer_transitions(const json::Value& item, std::string_view item_name,
                                           std::string_view container_name,
                                           std::vector<std::string>& notes) {
    LayerTransitions transitions;
    transitions.show = convert_side(item, true, item_name, container_name, notes);
    transitions.hide = convert_side(item, false, item_name, container_name, notes);
    return transitions;
}

}  // namespace tandra
