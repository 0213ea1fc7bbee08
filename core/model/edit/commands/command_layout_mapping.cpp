#include "model/edit/commands/command_layout_mapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "model/state/model_queries.h"
#include "model/records/values/new_id.h"

namespace tandra {

namespace {

// A zero reference height would divide by zero; such a canvas counts as one pixel high.
double reference_of(const Canvas& canvas) {
    return canvas.reference_height_px == 0 ? 1.0
                                           : static_cast<double>(canvas.reference_height_px);
}

double aspect_of(const Canvas& canvas) {
    return static_cast<double>(canvas.resolution.width) /
           static_cast<double>(canvas.resolution.height);
}

// Sources whose picture is drawn at the canvas's own scale rather than at their pixel size.
bool drawn_at_canvas_scale(const Source& source) {
    constexpr std::array<std::string_view, 6> types = {"tandra.text",     "tandra.color",
                                                       "tandra.timer",    "tandra.aurora",
                                                       "tandra.blur_box", "tandra.clip_wall"};
    if (std::ranges::find(types, source.type_id) != types.end()) {
        return true;
    }
    return source.type_id == "tandra.slideshow" && (source.props.values.contains("size") ||
                                                    source.props.unknown.contains("size"));
}

// What a layer's scale is divided by besides the position scale.
double size_divisor(const LayoutFrameMapping& m, const ModelState& state, const Item& item,
                    const Uuid& target_canvas) {
    const double canvas_scaled = m.source_unit / m.target_unit;
    if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
        const Uuid node = source_link_target(state, shown->source).value_or(shown->source);
        const Shared<Source>* source = state.sources.find(node);
        return source != nullptr && drawn_at_canvas_scale(**source) ? canvas_scaled
                                                                    : m.pixel_ratio;
    }
    if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
        const Shared<Scene>* scene = state.scenes.find(nested->scene);
        return scene != nullptr && (*scene)->layouts.contains(target_canvas) ? canvas_scaled
                                                                              : m.pixel_ratio;
    }
    return 1.0;
}

Placement map_placement(const LayoutFrameMapping& m, const Placement& placement, double divisor) {
    const auto* free = std::get_if<Free>(&placement);
    if (free == nullptr) {
        return placement;
    }
    Transform t = free->transform;
    const double s = m.position_scale;
    t.pos.first = m.target_centre.first + (t.pos.first - m.source_centre.first) * s;
    t.pos.second = m.target_centre.second + (t.pos.second - m.source_centre.second) * s;
    if (t.bounds) {
        t.bounds->size.first *= s;
        t.bounds->size.second *= s;
    } else {
        t.scale.first *= s / divisor;
        t.scale.second *= s / divisor;
    }
    return Free{t};
}

}  // namespace

LayoutFrameMapping layout_frame_mapping(const FrameSize& source_frame, const Canvas& from,
                                        const Canvas& to) {
    const double ra = reference_of(from);
    const double rb = reference_of(to);
    LayoutFrameMapping m;
    if (const auto* custom = std::get_if<frame_sizes::Custom>(&source_frame)) {
        const double w = custom->w;
        const double h = custom->h;
        m.frame = frame_sizes::Custom{.w = w * ra / rb, .h = h * ra / rb};
        m.source_centre = m.target_centre = {w / (2 * h), 0.5};
        m.source_unit = h;
        m.target_unit = h * ra / rb;
    } else {
        const double ea = aspect_of(from);
        const double eb = aspect_of(to);
        m.frame = frame_sizes::Canvas{};
        m.source_centre = {ea / 2, 0.5};
        m.target_centre = {eb / 2, 0.5};
        const double fitted = (eb * rb) / (ea * ra);
        m.size_scale = std::isnan(fitted) ? rb / ra : std::min(rb / ra, fitted);
        m.position_scale = (ra / rb) * m.size_scale;
    }
    m.pixel_ratio = (ra * m.source_unit) / (rb * m.target_unit);
    return m;
}

Item map_item_to_layout(const LayoutFrameMapping& mapping, const ModelState& state,
                        const Item& source, const Uuid& target_canvas, const Uuid& id,
                        int64_t number) {
    Item copy = source;
    copy.id = id;
    copy.scene_item_id = number;
    copy.linked_item = source.id;
    copy.motion.reset();
    const double divisor = size_divisor(mapping, state, source, target_canvas);
    copy.placement = map_placement(mapping, source.placement, divisor);
    for (Framing& framing : copy.framings) {
        framing.id = new_id();
        framing.placement = map_placement(mapping, framing.placement, divisor);
    }
    if (copy.look) {
        copy.look->radius *= mapping.size_scale;
        if (copy.look->border) {
            copy.look->border->width *= mapping.size_scale;
            copy.look->border->glow *= mapping.size_scale;
        }
    }
    return copy;
}

}  // namespace tandra
