#include "render/composition/layout_spine/layer_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/state/live_source_kinds.h"
#include "model/state/model_queries.h"
#include "render/composition/layout_spine/layer_quads.h"
#include "render/generated/visualizer/visualizer_settings.h"

namespace tandra::render {
namespace {

using namespace quad_contents;

// A chain of links (mirror of a mirror ...) longer than this, or a loop, shows nothing.
constexpr int max_link_depth = 8;

bool crop_is_zero(const CropPx& c) { return c == CropPx{}; }

bool blank(std::string_view text) {
    // ASCII and the common Unicode spaces written as UTF-8 count as white space.
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == ' ' || (ch >= 0x09 && ch <= 0x0d)) {
            ++i;
        } else if (text.substr(i, 2) == "\xc2\xa0" || text.substr(i, 2) == "\xc2\x85") {
            i += 2;
        } else if (text.substr(i, 3) == "\xe3\x80\x80" || text.substr(i, 3) == "\xe2\x80\xa8" ||
                   text.substr(i, 3) == "\xe2\x80\xa9" || text.substr(i, 3) == "\xe2\x80\xaf" ||
                   text.substr(i, 3) == "\xe2\x81\x9f" || text.substr(i, 3) == "\xe1\x9a\x80" ||
                   (text.substr(i, 2) == "\xe2\x80" && i + 2 < text.size() &&
                    static_cast<unsigned char>(text[i + 2]) <= 0x8a)) {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

MeasuredLayer nothing(std::optional<std::string> label = std::nullopt) {
    return MeasuredLayer{Nothing{std::move(label)}, {}, {0, 0, 1, 1}, {1, 1, 1, 1}};
}

std::array<float, 4> color_or_white(const Source& source) {
    if (auto c = color_property(source.props, "color")) return {c->r, c->g, c->b, c->a};
    return {1, 1, 1, 1};
}

std::optional<LayoutVec> vec2_of(const Source& source) {
    if (auto v = property_if<ValueKind::vec2>(source.props, "size")) return LayoutVec{v->first, v->second};
    return std::nullopt;
}

bool needs_pass(const LayoutContext& c, const Source& s) {
    return c.measures.needs_pass && c.measures.needs_pass(s);
}

MeasuredPixels filtered(const LayoutContext& c, const Source& s, MeasuredPixels px) {
    return c.measures.filtered_size ? c.measures.filtered_size(s, px) : px;
}

MeasuredPixels pixels_of(LayoutVec size, double reference_height) {
    const auto px = whole_pixels(size, reference_height);
    return {double(px[0]), double(px[1])};
}

// The source's crop filters' cut, then the layer's own: one crop of the picture.
CropPx crops_added(const CropPx& first, const CropPx& then) {
    const auto sum = [](uint32_t a, uint32_t b) {
        return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{a} + b, UINT32_MAX));
    };
    return {sum(first.left, then.left), sum(first.top, then.top), sum(first.right, then.right),
            sum(first.bottom, then.bottom)};
}

MeasuredLayer cropped_layer(QuadContent content, MeasuredPixels px, const CropPx& crop, double h) {
    const CroppedPicture cut = cropped_picture(px, crop, h);
    return MeasuredLayer{std::move(content), cut.natural_size, cut.uv, {1, 1, 1, 1}};
}

const char* live_label(std::string_view type) {
    if (type == "tandra.ndi") return "tandra.ndi (no picture yet)";
    if (type == "tandra.camera") return "tandra.camera (no frame yet)";
    if (type == "tandra.spout") return "tandra.spout (no sender)";
    return "tandra.media (no frame yet)";
}

MeasuredLayer measure_source(const LayoutContext& c, const Item& item, const Uuid& id, int depth);

MeasuredLayer measure_link(const LayoutContext& c, const Item& item, const Source& link,
                           int depth) {
    if (depth >= max_link_depth) return nothing();
    const std::optional<Uuid> target = source_link_target(c.state, link.id);
    if (!target) return nothing();
    MeasuredLayer inner = measure_source(c, item, *target, depth + 1);
    if (std::holds_alternative<Nothing>(inner.content)) return inner;
    if (needs_pass(c, link)) {
        // The link's filtered picture already holds the target's colour: it is not tinted again.
        inner.content = SourcePicture{link.id};
        inner.tint = {1, 1, 1, 1};
    }
    return inner;
}

MeasuredLayer measure_source(const LayoutContext& c, const Item& item, const Uuid& id, int depth) {
    const Shared<Source>* found = c.state.sources.find(id);
    if (found == nullptr || *found == nullptr) return nothing();
    const Source& source = **found;
    const std::string& type = source.type_id;
    const double h = c.drawing.reference_height;
    const LayoutVec full{c.drawing.aspect, 1};

    if (type == "tandra.text" || type == "tandra.timer") {
        // A timer always shows its time; a text without letters shows nothing.
        const std::optional<std::string_view> text = text_property(source.props, "text");
        if (type == "tandra.text" && (!text || blank(*text))) return nothing();
        const std::optional<MeasuredPixels> px =
            c.measures.text_size ? c.measures.text_size(source, h) : std::nullopt;
        if (!px) return nothing("tandra.text (not rasterized)");
        if (needs_pass(c, source)) {
            const MeasuredPixels f = filtered(c, source, *px);
            return MeasuredLayer{SourcePicture{id}, {f[0] / h, f[1] / h}};
        }
        const bool painted = c.measures.text_painted && c.measures.text_painted(source, h);
        return MeasuredLayer{Text{id, h}, {(*px)[0] / h, (*px)[1] / h}, {0, 0, 1, 1},
                             painted ? std::array<float, 4>{1, 1, 1, 1} : color_or_white(source)};
    }
    if (type == "tandra.color") {
        const LayoutVec s = vec2_of(source).value_or(full);
        const bool filled = c.measures.has_fill && c.measures.has_fill(source);
        if (!needs_pass(c, source) && !filled)
            return MeasuredLayer{Solid{}, s, {0, 0, 1, 1}, color_or_white(source)};
        const MeasuredPixels f = filtered(c, source, pixels_of(s, h));
        return MeasuredLayer{SourcePicture{id}, {f[0] / h, f[1] / h}};
    }
    if (type == "tandra.image") {
        const std::optional<std::string> path =
            c.measures.image_file ? c.measures.image_file(source) : std::nullopt;
        if (!path) return nothing("tandra.image (no file)");
        const std::optional<MeasuredPixels> px =
            c.measures.image_size ? c.measures.image_size(*path) : std::nullopt;
        if (!px) return nothing("tandra.image (file not found)");
        QuadContent content = ImageFile{*path, std::nullopt};
        if (needs_pass(c, source)) content = SourcePicture{id};
        return cropped_layer(std::move(content), filtered(c, source, *px), item.crop, h);
    }
    if (type == "tandra.aurora" || type == "tandra.blur_box") {
        LayoutVec s = full;
        if (auto v = vec2_of(source); v && (*v)[0] > 0 && (*v)[1] > 0) s = *v;
        if (type == "tandra.blur_box") return MeasuredLayer{BlurBox{id}, s};
        const MeasuredPixels f = filtered(c, source, pixels_of(s, h));
        return MeasuredLayer{SourcePicture{id}, {f[0] / h, f[1] / h}};
    }
    if (type == "tandra.visualizer") {
        // The bars are drawn at the visualizer's own pixel size, scaled with the canvas.
        const visualizer::VisualizerSize px = visualizer::visualizer_natural_size(
            visualizer::read_visualizer_settings(source.props).size, h);
        const MeasuredPixels f = filtered(c, source, {double(px.width), double(px.height)});
        return MeasuredLayer{SourcePicture{id}, {f[0] / h, f[1] / h}};
    }
    if (type == "tandra.input_overlay") {
        const std::optional<MeasuredPixels> px =
            c.measures.picture_size ? c.measures.picture_size(id) : std::nullopt;
        if (!px) return nothing("tandra.input_overlay (no preset)");
        return cropped_layer(SourcePicture{id}, filtered(c, source, *px), item.crop, h);
    }
    if (type == "tandra.clip_wall") {
        // The renderer draws the wall into a picture of its own, the wall's frame in size.
        const std::optional<MeasuredPixels> px =
            c.measures.picture_size ? c.measures.picture_size(id) : std::nullopt;
        if (!px) return nothing(type);
        QuadContent content = LiveFrame{id};
        if (needs_pass(c, source)) content = SourcePicture{id};
        return cropped_layer(std::move(content), filtered(c, source, *px), item.crop, h);
    }
    if (source_kind_is_live(type)) {
        const std::optional<MeasuredPixels> px =
            c.measures.picture_size ? c.measures.picture_size(id) : std::nullopt;
        if (!px) return nothing(live_label(type));
        if (const std::optional<CropPx> cut =
                c.measures.filters_crop ? c.measures.filters_crop(source, *px) : std::nullopt)
            return cropped_layer(LiveFrame{id}, *px, crops_added(*cut, item.crop), h);
        QuadContent content = LiveFrame{id};
        if (needs_pass(c, source)) content = SourcePicture{id};
        return cropped_layer(std::move(content), filtered(c, source, *px), item.crop, h);
    }
    if (type == "tandra.switcher" || type == "tandra.dynamic" || type == "tandra.mirror")
        return measure_link(c, item, source, depth);
    if (type.starts_with("tandra.audio_")) return nothing();
    return nothing(type);
}

}  // namespace

LayoutCanvas layout_canvas(const Canvas& canvas) {
    LayoutCanvas out;
    out.id = canvas.id;
    const double w = canvas.resolution.width;
    const double h = canvas.resolution.height;
    out.aspect = h > 0 ? w / h : 1.0;
    out.reference_height = canvas.reference_height_px > 0 ? canvas.reference_height_px : 1;
    return out;
}

SceneFrame scene_frame_for_canvas(const LayoutContext& context, const Uuid& scene) {
    SceneFrame out{context.main, {context.main.aspect, 1}, nullptr};
    const Shared<tandra::Scene>* found = context.state.scenes.find(scene);
    if (found == nullptr || *found == nullptr) return out;
    const auto& layouts = (*found)->layouts;
    auto it = layouts.find(context.target.id);
    if (it != layouts.end()) {
        out.canvas = context.target;
    } else {
        it = layouts.find(context.main.id);
    }
    out.frame = {out.canvas.aspect, 1};
    if (it == layouts.end()) return out;
    out.layout = &it->second;
    if (const auto* custom = std::get_if<frame_sizes::Custom>(&it->second.frame))
        out.frame = {custom->w, custom->h};
    return out;
}

LayoutVec scene_frame_in_target(const LayoutContext& context, const Uuid& scene) {
    const SceneFrame f = scene_frame_for_canvas(context, scene);
    const double ratio = f.canvas.reference_height / std::max(context.drawing.reference_height, 1e-12);
    return {f.frame[0] * ratio, f.frame[1] * ratio};
}

bool usable_scene_frame(LayoutVec frame) {
    return std::isfinite(frame[0]) && std::isfinite(frame[1]) && frame[0] > 0 && frame[1] > 0;
}

MeasuredLayer measure_layer(const LayoutContext& context, const Item& item) {
    if (const auto* scene = std::get_if<item_contents::Scene>(&item.content)) {
        const LayoutVec s = scene_frame_in_target(context, scene->scene);
        if (!usable_scene_frame(s))
            return nothing();
        if (crop_is_zero(item.crop)) return MeasuredLayer{Scene{scene->scene}, s};
        const double h = context.drawing.reference_height;
        return cropped_layer(Scene{scene->scene}, {s[0] * h, s[1] * h}, item.crop, h);
    }
    if (const auto* source = std::get_if<item_contents::Source>(&item.content))
        return measure_source(context, item, source->source, 0);
    return nothing();
}

}  // namespace tandra::render
