#include "render/generated/aurora_frame/aurora_frame_facts.h"

#include <set>
#include <string_view>

#include "render/generated/follow_graph/follow_graph.h"

namespace tandra::render {
namespace {

const Item* find_item(const ModelState& snapshot, const Uuid& item) {
    for (const auto& [id, scene] : snapshot.scenes) {
        if (scene == nullptr) {
            continue;
        }
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& candidate : layout.items) {
                if (candidate.id == item) {
                    return &candidate;
                }
            }
        }
    }
    return nullptr;
}

bool shows_opaque_picture(const Source& source) {
    static constexpr std::string_view captures[] = {
        "tandra.camera", "tandra.game_capture", "tandra.window_capture", "tandra.display_capture"};
    if (source.type_id == "tandra.color") {
        const std::optional<Rgba> colour = color_property(source.props, "color");
        return colour && colour->a >= 0.99f;
    }
    for (std::string_view kind : captures) {
        if (source.type_id == kind) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool aurora_layer_hides(const ModelState& snapshot, const chat_overlay::AuroraLayer& candidate,
                        const chat_overlay::AuroraLayer& front) {
    const Shared<Source>* source = snapshot.sources.find(front.source);
    if (source == nullptr || *source == nullptr || !shows_opaque_picture(**source)) {
        return false;
    }
    const Item* item = find_item(snapshot, front.item);
    // A layer blended in another mode lets what is behind it through.
    if (item == nullptr || !(item->opacity >= 0.99) || item->blend != BlendMode::normal) {
        return false;
    }
    if (snapshot.scenes.contains(candidate.source)) {
        return !nodes_inside_scene(snapshot, candidate.source).contains(front.source);
    }
    return true;
}

void add_program_facts(chat_overlay::AuroraFrame& frame, const ModelState& snapshot,
                       const AmbientPlacements& placements, const AuroraFrameReaders& readers) {
    // Nothing recorded (no aurora asked for places) leaves the canvas's own aspect.
    if (!placements.records.empty()) {
        frame.aspect = placements.aspect;
    }
    frame.whole_picture = placements.canvas_node;
    frame.layers.clear();
    for (const AmbientPlacement& placed : placements.records) {
        chat_overlay::AuroraLayer layer;
        layer.rect = {placed.box[0], placed.box[1], placed.box[2], placed.box[3]};
        layer.source = placed.node;
        layer.transform = placed.transform;
        layer.item = placed.item;
        frame.layers.push_back(layer);
    }
    for (const auto& [aurora, followed] : frame.followed) {
        if (const AmbientPlacement* own = largest_placement(placements, aurora)) {
            frame.aurora_layers[aurora] = own->transform;
        }
        for (const Uuid& node : followed) {
            frame.activity[node] = readers.motion ? readers.motion(node) : 0.0f;
        }
    }
    frame.sound_levels = readers.sound;
    frame.layer_covers = [&snapshot](const chat_overlay::AuroraLayer& candidate,
                                     const chat_overlay::AuroraLayer& front) {
        return aurora_layer_hides(snapshot, candidate, front);
    };
}

}  // namespace tandra::render
