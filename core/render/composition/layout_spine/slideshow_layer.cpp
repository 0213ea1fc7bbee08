#include "render/composition/layout_spine/slideshow_layer.h"

#include <algorithm>
#include <string>

#include "model/records/values/property_bag.h"
#include "render/composition/layout_spine/layer_quads.h"

namespace tandra::render {
namespace {

// `place` cut to the layer's visible window (box coordinates), the shown part of the picture cut
// in the same proportions; none when nothing of it is left.
std::optional<SlidePlace> cut_to_window(SlidePlace place, const LayerTransform& transform) {
    if (!transform.clipped) {
        return place;
    }
    const std::array<double, 4> window{transform.window_min[0], transform.window_min[1],
                                       transform.window_max[0], transform.window_max[1]};
    const std::array<double, 4> cut{
        std::max(place.rect[0], window[0]), std::max(place.rect[1], window[1]),
        std::min(place.rect[2], window[2]), std::min(place.rect[3], window[3])};
    if (!(cut[0] < cut[2]) || !(cut[1] < cut[3])) {
        return std::nullopt;
    }
    const double width = std::max(place.rect[2] - place.rect[0], 1e-12);
    const double height = std::max(place.rect[3] - place.rect[1], 1e-12);
    const double du = place.uv[2] - place.uv[0];
    const double dv = place.uv[3] - place.uv[1];
    auto u = [&](double x) { return float(place.uv[0] + du * (x - place.rect[0]) / width); };
    auto v = [&](double y) { return float(place.uv[1] + dv * (y - place.rect[1]) / height); };
    return SlidePlace{cut, {u(cut[0]), v(cut[1]), u(cut[2]), v(cut[3])}};
}

}  // namespace

SlidePlace slide_place(MeasuredPixels picture, LayoutVec box, bool cover) {
    const double a = picture[0] / std::max(picture[1], 1.0);
    const double b = box[0] / std::max(box[1], 1e-9);
    SlidePlace place;
    if (cover) {
        if (a <= b) {
            place.uv[1] = float((1 - a / b) / 2);
            place.uv[3] = float((1 + a / b) / 2);
        } else {
            place.uv[0] = float((1 - b / a) / 2);
            place.uv[2] = float((1 + b / a) / 2);
        }
    } else if (a <= b) {
        place.rect[0] = (1 - a / b) / 2;
        place.rect[2] = (1 + a / b) / 2;
    } else {
        place.rect[1] = (1 - b / a) / 2;
        place.rect[3] = (1 + b / a) / 2;
    }
    return place;
}

std::optional<std::vector<SlideQuad>> slideshow_quads(const LayoutContext& context,
                                                      const Item& item, LayoutVec frame,
                                                      LoadingTally& loading) {
    const auto* shown = std::get_if<item_contents::Source>(&item.content);
    if (shown == nullptr || !context.measures.slideshow) {
        return std::nullopt;
    }
    const Shared<Source>* found = context.state.sources.find(shown->source);
    if (found == nullptr || *found == nullptr) {
        return std::nullopt;
    }
    const Source& source = **found;
    const std::optional<ShownSlideshow> show = context.measures.slideshow(source);
    if (!show || !show->plan || show->plan->files.empty()) {
        return std::nullopt;
    }
    const SlideshowPlan& plan = *show->plan;
    auto measure = [&](const std::string& path) -> std::optional<MeasuredPixels> {
        return context.measures.image_size ? context.measures.image_size(path) : std::nullopt;
    };
    const SlideshowFrame at = slideshow_frame(plan, context.frame_time_ms);
    std::vector<SlideQuad> quads;

    const double h = context.drawing.reference_height;
    LayoutVec box{};
    if (const auto* size = property_if<ValueKind::vec2>(source.props, "size")) {
        box = {size->first, size->second};
    } else {
        std::optional<MeasuredPixels> first = measure(plan.files.front());
        if (!first) {
            first = measure(at.current);
        }
        if (!first) {
            ++loading[std::string(slideshow_loading_label)];
            return quads;
        }
        box = {(*first)[0] / h, (*first)[1] / h};
    }
    const LayerTransform transform = layer_transform(item.placement, box, frame);

    auto push = [&](const std::string& path, float opacity) {
        const std::optional<MeasuredPixels> pixels = measure(path);
        if (!pixels) {
            return;
        }
        const std::optional<SlidePlace> place =
            cut_to_window(slide_place(*pixels, box, plan.fill), transform);
        if (!place) {
            return;
        }
        LayerTransform narrowed = transform;
        narrowed.origin = transform.apply(place->rect[0], place->rect[1]);
        const double across = place->rect[2] - place->rect[0];
        const double down = place->rect[3] - place->rect[1];
        narrowed.x_axis = {transform.x_axis[0] * across, transform.x_axis[1] * across};
        narrowed.y_axis = {transform.y_axis[0] * down, transform.y_axis[1] * down};
        narrowed.clipped = false;
        QuadLook look;
        look.uv = place->uv;
        look.tint = {1, 1, 1, opacity};
        look.blend = item.blend;
        SlideQuad slide{place_layer_quad(narrowed, look), {path, std::nullopt}};
        if (show->filtered) {
            slide.content.slide_of = source.id;
            slide.quad.plain_picture = false;
        }
        quads.push_back(std::move(slide));
    };
    // The picture shown last stands in while the current one is still being read.
    std::string current = at.current;
    if (!measure(current) && show->fallback) {
        current = *show->fallback;
    }
    push(current, 1);
    if (at.blend > 0 && at.next != current) {
        push(at.next, at.blend);
    }
    if (quads.empty()) {
        ++loading[std::string(slideshow_loading_label)];
    }
    return quads;
}

}  // namespace tandra::render
