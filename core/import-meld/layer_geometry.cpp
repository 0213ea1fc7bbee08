#include "import-meld/layer_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tandra::meld {

LayerBox read_layer_box(const json::Value& layer) {
    const MeldFrame frame = read_meld_frame(layer);
    return LayerBox{frame.x, frame.y, frame.width, frame.height};
}

SourceFrame whole_frame(double width, double height) {
    return SourceFrame{true, 0, 0, width, height, width, height, 1, 1};
}

SourceFrame natural_source_frame(const json::Value& layer) {
    const double width = finite_number(layer, "implicitWidth").value_or(0);
    const double height = finite_number(layer, "implicitHeight").value_or(0);
    if (width > 0 && height > 0) {
        return whole_frame(width, height);
    }
    return SourceFrame{};
}

LayerShapeKind shape_kind_for(std::string_view meld_kind) {
    if (meld_kind == "Text" || meld_kind == "Markdown") {
        return LayerShapeKind::text;
    }
    if (meld_kind == "Group" || meld_kind == "Rectangle") {
        return LayerShapeKind::box_sized;
    }
    return LayerShapeKind::ordinary;
}

namespace {

BoundsKind fitment_bounds(const json::Value& layer) {
    const json::Value* mode = member(layer, "fitmentMode");
    if (mode != nullptr) {
        if (const auto* u = std::get_if<uint64_t>(&mode->data)) {
            if (*u == 0) {
                return BoundsKind::fit;
            }
            if (*u == 1) {
                return BoundsKind::fill;
            }
        }
    }
    return BoundsKind::stretch;
}

Bounds bounds_of(BoundsKind kind, double width, double height, bool crop) {
    Bounds bounds;
    bounds.kind = kind;
    bounds.size = {width, height};
    bounds.align = {0.5, 0.5};
    bounds.stretch = {1, 1};
    bounds.crop_to_bounds = crop;
    return bounds;
}

}  // namespace

LayerPlacement place_layer(const json::Value& layer, double origin_x, double origin_y,
                           double canvas_height, LayerShapeKind shape, const SourceFrame& frame) {
    const LayerBox box = read_layer_box(layer);
    const double h_units = canvas_height;
    const double w = box.width;
    const double h = box.height;
    const double cx = box.x + w / 2 - origin_x;
    const double cy = box.y + h / 2 - origin_y;
    const double rotation = finite_number(layer, "rotation").value_or(0);
    const double meld_scale_x = finite_number(layer, "scaleX").value_or(1);
    const double meld_scale_y = finite_number(layer, "scaleY").value_or(1);
    const double iw = finite_number(layer, "implicitWidth").value_or(0);
    const double ih = finite_number(layer, "implicitHeight").value_or(0);
    const double offset_x = finite_number(layer, "offsetX").value_or(0);
    const double offset_y = finite_number(layer, "offsetY").value_or(0);
    const bool clip = flag(layer, "clip").value_or(true);

    LayerPlacement placed;
    Transform& t = placed.transform;
    t.pos = {cx / h_units, cy / h_units};
    t.anchor = {0.5, 0.5};
    t.rotation = rotation;
    t.skew = 0;
    t.three_d = Turn3d{};
    double sx = frame.known ? frame.scale_x : 1;
    double sy = frame.known ? frame.scale_y : 1;
    if (meld_scale_x < 0) {
        sx = -sx;
    }
    if (meld_scale_y < 0) {
        sy = -sy;
    }
    t.scale = {sx, sy};
    const double ax = std::abs(meld_scale_x);
    const double ay = std::abs(meld_scale_y);

    if (shape == LayerShapeKind::text) {
        const bool matches = iw > 0 && ih > 0 && std::abs(w - iw * ax) <= 0.5 &&
                             std::abs(h - ih * ay) <= 0.5;
        if (!matches && w != 0 && h != 0) {
            t.bounds = bounds_of(BoundsKind::fit, w / h_units, h / h_units, false);
        }
        return placed;
    }
    if (shape == LayerShapeKind::box_sized) {
        return placed;
    }
    const auto limited = [](double value) { return round_to_u32(value); };
    if (frame.known && iw > 0 && ih > 0 && ax > 1e-9 && ay > 1e-9) {
        const double cw = iw * ax;
        const double ch = ih * ay;
        const double content_left = cx + offset_x - cw / 2;
        const double content_top = cy + offset_y - ch / 2;
        const double content_right = cx + offset_x + cw / 2;
        const double content_bottom = cy + offset_y + ch / 2;
        const double box_left = cx - w / 2;
        const double box_top = cy - h / 2;
        const double box_right = cx + w / 2;
        const double box_bottom = cy + h / 2;
        const bool differs = std::abs(content_left - box_left) > 0.5 ||
                             std::abs(content_top - box_top) > 0.5 ||
                             std::abs(content_right - box_right) > 0.5 ||
                             std::abs(content_bottom - box_bottom) > 0.5;
        const double vl = std::max(content_left, box_left);
        const double vt = std::max(content_top, box_top);
        const double vr = std::min(content_right, box_right);
        const double vb = std::min(content_bottom, box_bottom);
        if (differs && vl < vr && vt < vb) {
            double pl = (vl - content_left) / cw;
            double pr = (content_right - vr) / cw;
            double pt = (vt - content_top) / ch;
            double pb = (content_bottom - vb) / ch;
            if ((meld_scale_x < 0) != (frame.scale_x < 0)) {
                std::swap(pl, pr);
            }
            if ((meld_scale_y < 0) != (frame.scale_y < 0)) {
                std::swap(pt, pb);
            }
            const double dw = frame.right - frame.left;
            const double dh = frame.bottom - frame.top;
            placed.crop.left = limited(frame.left + pl * dw);
            placed.crop.top = limited(frame.top + pt * dh);
            placed.crop.right = limited(pr * dw + (frame.width - frame.right));
            placed.crop.bottom = limited(pb * dh + (frame.height - frame.bottom));
            const double mx = (vl + vr) / 2 - cx;
            const double my = (vt + vb) / 2 - cy;
            const double theta = rotation * 0.017453292519943295;
            t.pos = {(cx + mx * std::cos(theta) - my * std::sin(theta)) / h_units,
                     (cy + mx * std::sin(theta) + my * std::cos(theta)) / h_units};
            t.bounds = bounds_of(BoundsKind::stretch, (vr - vl) / h_units, (vb - vt) / h_units,
                                 false);
            placed.margin_dropped = vl > box_left + 0.5 || vt > box_top + 0.5 ||
                                    vr < box_right - 0.5 || vb < box_bottom - 0.5;
            return placed;
        }
        const bool partial = std::abs(frame.left) > 0.5 || std::abs(frame.top) > 0.5 ||
                             std::abs(frame.right - frame.width) > 0.5 ||
                             std::abs(frame.bottom - frame.height) > 0.5;
        if (partial) {
            placed.crop.left = limited(frame.left);
            placed.crop.top = limited(frame.top);
            placed.crop.right = limited(frame.width - frame.right);
            placed.crop.bottom = limited(frame.height - frame.bottom);
            if (w != 0 && h != 0) {
                t.bounds = bounds_of(BoundsKind::stretch, w / h_units, h / h_units, clip);
            }
            return placed;
        }
    }
    if (w > 0 && h > 0) {
        t.bounds = bounds_of(fitment_bounds(layer), w / h_units, h / h_units, clip);
    }
    return placed;
}

namespace {

double rounded_side(const json::Value& layer, std::string_view key, double fallback) {
    return std::round(finite_number(layer, key).value_or(fallback));
}

// What a duplicator shows: its target's frame, cut as the target's own placement cuts it.
SourceFrame duplicated_frame(const json::Value& target, const LayerIndex& index, int depth) {
    const std::string kind = meld_object_kind(target);
    SourceFrame target_frame;
    if (kind == "Text" || kind == "Group" || kind == "Markdown" || kind == "Rectangle") {
        const MeldFrame frame = read_meld_frame(target);
        if (!(frame.width > 0 && frame.height > 0)) {
            return SourceFrame{};
        }
        target_frame = whole_frame(frame.width, frame.height);
    } else {
        target_frame = layer_source_frame(target, index, depth + 1);
        if (!target_frame.known) {
            return SourceFrame{};
        }
    }
    const LayerPlacement placed =
        place_layer(target, 0, 0, 1080, LayerShapeKind::ordinary, target_frame);
    SourceFrame frame;
    frame.known = true;
    frame.left = placed.crop.left;
    frame.top = placed.crop.top;
    frame.right = target_frame.width - placed.crop.right;
    frame.bottom = target_frame.height - placed.crop.bottom;
    frame.width = target_frame.width;
    frame.height = target_frame.height;
    frame.scale_x = placed.transform.scale.first;
    frame.scale_y = placed.transform.scale.second;
    return frame;
}

}  // namespace

SourceFrame layer_source_frame(const json::Value& layer, const LayerIndex& index, int depth) {
    const std::string kind = meld_object_kind(layer);
    if (kind == "Browser" || kind == "Spark Element") {
        const LayerBox box = read_layer_box(layer);
        const double width = rounded_side(layer, "browserWidth", box.width);
        const double height = rounded_side(layer, "browserHeight", box.height);
        if (width >= 1 && height >= 1) {
            return whole_frame(width, height);
        }
        return SourceFrame{};
    }
    if (kind == "Duplicator") {
        const std::string* target_id = text_member(layer, "sourceItemId");
        const auto target = target_id != nullptr && !target_id->empty()
                                ? index.find(*target_id)
                                : index.end();
        if (target != index.end()) {
            if (depth >= deepest_duplicator_chain) {
                return SourceFrame{};
            }
            return duplicated_frame(*target->second, index, depth);
        }
        return natural_source_frame(layer);
    }
    if (kind == "Media source") {
        const std::optional<double> width = number_of(member(layer, "implicitWidth"));
        const std::optional<double> height = number_of(member(layer, "implicitHeight"));
        if (width == 16.0 && height == 16.0) {
            return SourceFrame{};
        }
    }
    return natural_source_frame(layer);
}

SourceFrameTable build_source_frame_table(const LayerIndex& index) {
    SourceFrameTable table;
    table.reserve(index.size());
    for (const auto& [id, layer] : index) {
        table.insert_or_assign(id, layer_source_frame(*layer, index, 0));
    }
    return table;
}

}  // namespace tandra::meld
