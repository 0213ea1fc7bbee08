#include "render/composition/layout_spine/visible_layers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace tandra::render {
namespace {

constexpr int grid = 64;

// What a drawn quad shows: the content's own id where it names one, else the layer's source.
std::optional<Uuid> shown_id(const ModelState& state, const Uuid& scene, const QuadContent& content,
                             const Uuid& item) {
    if (const auto* nested = std::get_if<quad_contents::Scene>(&content))
        return nested->scene;
    if (const auto* text = std::get_if<quad_contents::Text>(&content))
        return text->source;
    if (const auto* picture = std::get_if<quad_contents::SourcePicture>(&content))
        return picture->source;
    if (const auto* live = std::get_if<quad_contents::LiveFrame>(&content))
        return live->source;
    if (const auto* box = std::get_if<quad_contents::BlurBox>(&content))
        return box->source;
    const Shared<Scene>* found = state.scenes.find(scene);
    if (found == nullptr || *found == nullptr)
        return std::nullopt;
    for (const auto& [canvas, layout] : (*found)->layouts) {
        for (const Item& layer : layout.items) {
            if (layer.id != item)
                continue;
            if (const auto* source = std::get_if<item_contents::Source>(&layer.content)) {
                return source->source;
            }
        }
    }
    return std::nullopt;
}

long whole_hundredths(double v) {
    return std::lround(v * 100);
}

}  // namespace

bool point_in_quad(const ScreenQuad& quad, LayoutPoint point) {
    bool inside = false;
    for (size_t i = 0, j = 3; i < 4; j = i++) {
        const LayoutPoint& a = quad[i];
        const LayoutPoint& b = quad[j];
        if ((a[1] > point[1]) != (b[1] > point[1]) &&
            point[0] < (b[0] - a[0]) * (point[1] - a[1]) / (b[1] - a[1]) + a[0]) {
            inside = !inside;
        }
    }
    return inside;
}

std::vector<Uuid> visible_layer_sources(const LayoutContext& context, const Uuid& scene) {
    const CanvasFramePlan plan = plan_canvas_frame(context, scene);
    const SceneLayoutResult& shown = plan.shown;
    const std::vector<PlacedLayer>& quads = shown.laid_out.layers;

    struct Seen {
        Uuid id;
        double x;
        double y;
    };
    std::vector<Seen> seen;
    std::set<Uuid> listed;
    for (size_t q = 0; q < quads.size(); ++q) {
        const ScreenQuad& corners = quads[q].corners;
        double left = corners[0][0], right = left, top = corners[0][1], bottom = top;
        for (const LayoutPoint& c : corners) {
            left = std::min(left, c[0]);
            right = std::max(right, c[0]);
            top = std::min(top, c[1]);
            bottom = std::max(bottom, c[1]);
        }
        uint64_t inside = 0;
        uint64_t covered = 0;
        double sum_x = 0;
        double sum_y = 0;
        for (int i = 0; i < grid; ++i) {
            for (int j = 0; j < grid; ++j) {
                const LayoutPoint p{left + (right - left) * (i + 0.5) / grid,
                                    top + (bottom - top) * (j + 0.5) / grid};
                if (!point_in_quad(corners, p))
                    continue;
                ++inside;
                bool hidden = false;
                for (size_t above = q + 1; above < quads.size() && !hidden; ++above) {
                    hidden = point_in_quad(quads[above].corners, p);
                }
                if (hidden) {
                    ++covered;
                } else {
                    sum_x += p[0];
                    sum_y += p[1];
                }
            }
        }
        if (inside == 0 || covered * 100 >= inside * 95)
            continue;
        const std::optional<Uuid> id =
            q < shown.contents.size() && q < shown.items.size()
                ? shown_id(context.state, scene, shown.contents[q], shown.items[q])
                : std::nullopt;
        if (!id || !listed.insert(*id).second)
            continue;
        const double open = static_cast<double>(inside - covered);
        seen.push_back({*id, sum_x / open, sum_y / open});
    }
    std::ranges::stable_sort(seen, [](const Seen& a, const Seen& b) {
        const long ax = whole_hundredths(a.x), bx = whole_hundredths(b.x);
        if (ax != bx)
            return ax < bx;
        return whole_hundredths(a.y) < whole_hundredths(b.y);
    });
    std::vector<Uuid> ids;
    for (const Seen& s : seen)
        ids.push_back(s.id);
    return ids;
}

}  // namespace tandra::render
