#include "model/clip_wall/clip_wall_picking.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "model/clip_wall/clip_wall_layout.h"
#include "model/clip_wall/clip_wall_ops.h"
#include "model/clip_wall/clip_wall_schedule.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "model/records/layers/item_motion.h"
#include "model/state/model_queries.h"
#include "model/effects/turn3d_projection.h"

namespace tandra {

namespace {

constexpr double degrees = std::numbers::pi / 180.0;
constexpr int deepest = 16;

const SceneLayout* scene_layout(const ModelState& state, const Uuid& scene, const Uuid& canvas) {
    const Shared<Scene>* found = state.scenes.find(scene);
    if (found == nullptr) {
        return nullptr;
    }
    const auto layout = (*found)->layouts.find(canvas);
    return layout != (*found)->layouts.end() ? &layout->second : nullptr;
}

const Source* source_of(const ModelState& state, const Uuid& id) {
    const Shared<Source>* found = state.sources.find(id);
    return found != nullptr ? found->get() : nullptr;
}

std::pair<double, double> scene_frame(const ModelState& state, const Uuid& scene,
                                      const Uuid& canvas, double aspect) {
    const SceneLayout* layout = scene_layout(state, scene, canvas);
    if (layout != nullptr) {
        if (const auto* custom = std::get_if<frame_sizes::Custom>(&layout->frame)) {
            return {custom->w, custom->h};
        }
    }
    return {aspect, 1.0};
}

std::pair<double, double> wall_size(const Source& wall, double aspect) {
    return clip_wall_settings(wall.props).size.value_or(std::pair{std::max(aspect, 0.000001), 1.0});
}

bool is_wall(const ModelState& state, const Uuid& id) {
    const Source* source = source_of(state, id);
    return source != nullptr && source->type_id == clip_wall_type_id;
}

CanvasPoint linear(const ItemPlacement& p, CanvasPoint q) {
    return {p.offset.first + q.first * p.column0.first + q.second * p.column1.first,
            p.offset.second + q.first * p.column0.second + q.second * p.column1.second};
}

}  // namespace

CanvasPoint place_point(const ItemPlacement& placement, CanvasPoint point) {
    const CanvasPoint flat = linear(placement, point);
    if (!placement.tilted) {
        return flat;
    }
    const std::array<CanvasPoint, 4> corners = {
        linear(placement, {0.0, 0.0}), linear(placement, {1.0, 0.0}), linear(placement, {1.0, 1.0}),
        linear(placement, {0.0, 1.0})};
    const CanvasPoint centre = linear(placement, {0.5, 0.5});
    const std::optional<TurnMatrix> m = turn3d_projection(placement.tilt, centre, corners);
    if (!m) {
        return flat;
    }
    const auto [x, y] = flat;
    const double w = (*m)[6] * x + (*m)[7] * y + (*m)[8];
    return {((*m)[0] * x + (*m)[1] * y + (*m)[2]) / w, ((*m)[3] * x + (*m)[4] * y + (*m)[5]) / w};
}

std::optional<ItemPlacement> item_placement(const Item& item, double source_w, double source_h,
                                            double frame_w, double frame_h, int64_t now_ms) {
    const Placement placement =
        item.motion ? transition_state_at(*item.motion, item.placement, item.crop, now_ms).placement
                    : item.placement;
    ItemPlacement out;
    out.parent_frame = {frame_w, frame_h};
    if (std::holds_alternative<FullCanvas>(placement)) {
        out.column0 = {frame_w / frame_h, 0.0};
        out.column1 = {0.0, 1.0};
        return out;
    }
    const auto* free = std::get_if<Free>(&placement);
    if (free == nullptr) {
        return std::nullopt;
    }
    const Transform& t = free->transform;
    const double w = source_w / frame_h;
    const double h = source_h / frame_h;
    const double r = t.rotation * degrees;
    const double k = t.skew * degrees;
    // M = R * K, with R the rotation and K the horizontal skew.
    const double m00 = std::cos(r);
    const double m10 = std::sin(r);
    const double m01 = std::cos(r) * std::tan(k) - std::sin(r);
    const double m11 = std::sin(r) * std::tan(k) + std::cos(r);
    const auto [sx, sy] = t.scale;
    const auto [ax, ay] = t.anchor;
    out.column0 = {w * sx * m00, w * sx * m10};
    out.column1 = {h * sy * m01, h * sy * m11};
    // A mirrored side is drawn from the far edge, so the anchor stays where it was.
    const double dx = -ax * std::abs(sx) * w + (sx < 0.0 ? std::abs(sx) * w : 0.0);
    const double dy = -ay * std::abs(sy) * h + (sy < 0.0 ? std::abs(sy) * h : 0.0);
    out.offset = {t.pos.first + m00 * dx + m01 * dy, t.pos.second + m10 * dx + m11 * dy};
    const Turn3d& turn = t.three_d;
    out.tilted = turn.yaw != 0.0 || turn.pitch != 0.0 || turn.roll != 0.0 || turn.depth != 0.0;
    out.tilt = turn;
    return out;
}

std::optional<PlacementChain> wall_placement_chain(const ModelState& state, const Uuid& scene,
                                                   const Uuid& wall, const Uuid& canvas,
                                                   double aspect, int64_t now_ms, int depth) {
    if (depth > deepest) {
        return std::nullopt;
    }
    const SceneLayout* layout = scene_layout(state, scene, canvas);
    if (layout == nullptr) {
        return std::nullopt;
    }
    const auto [fw, fh] = scene_frame(state, scene, canvas, aspect);
    for (const Item& item : layout->items) {
        if (!item.visible) {
            continue;
        }
        if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
            std::optional<PlacementChain> chain =
                wall_placement_chain(state, nested->scene, wall, canvas, aspect, now_ms, depth + 1);
            if (!chain) {
                continue;
            }
            const auto [nw, nh] = scene_frame(state, nested->scene, canvas, aspect);
            const std::optional<ItemPlacement> placed =
                item_placement(item, nw, nh, fw, fh, now_ms);
            if (!placed) {
                return std::nullopt;
            }
            chain->push_back(*placed);
            return chain;
        }
        if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
            if (shown->source != wall) {
                continue;
            }
            const Source* source = source_of(state, wall);
            if (source == nullptr) {
                return std::nullopt;
            }
            const auto [ww, wh] = wall_size(*source, aspect);
            const std::optional<ItemPlacement> placed =
                item_placement(item, ww, wh, fw, fh, now_ms);
            if (!placed) {
                return std::nullopt;
            }
            return PlacementChain{*placed};
        }
    }
    return std::nullopt;
}

std::vector<VisibleTile> visible_wall_tiles(const ModelState& state, std::optional<Uuid> scene,
                                            const Uuid& wall, int64_t now_ms, double margin,
                                            bool partly) {
    const Canvas* canvas = main_canvas(state);
    // A canvas without height has no aspect to measure the picture in.
    if (canvas == nullptr || canvas->resolution.height == 0) {
        return {};
    }
    const double aspect = static_cast<double>(canvas->resolution.width) /
                          static_cast<double>(canvas->resolution.height);
    const std::optional<Uuid> top = scene ? scene : canvas_program_scene(state, canvas->id);
    if (!top || !is_wall(state, wall)) {
        return {};
    }
    const std::optional<PlacementChain> chain =
        wall_placement_chain(state, *top, wall, canvas->id, aspect, now_ms, 0);
    if (!chain || chain->empty()) {
        return {};
    }
    const ClipWallSettings settings = clip_wall_settings(source_of(state, wall)->props);
    // Laid out exactly as the renderer and the edit command bus lay it out.
    const WallLayoutFrame laid = wall_layout_frame(settings, canvas);
    const double ww = laid.width;
    const double wh = laid.height;
    const WallFrame frame = wall_frame(settings, ww, wh, laid.pixels_per_unit, now_ms);

    const double m = std::isnan(margin) ? 0.0 : std::clamp(margin, 0.0, 0.45);
    std::vector<VisibleTile> out;
    for (const TileDraw& t : frame.tiles) {
        VisibleTile v;
        v.tile = t.tile;
        v.corners = {CanvasPoint{t.left / ww, t.top / wh}, CanvasPoint{t.right / ww, t.top / wh},
                     CanvasPoint{t.right / ww, t.bottom / wh},
                     CanvasPoint{t.left / ww, t.bottom / wh}};
        for (CanvasPoint& p : v.corners) {
            for (size_t level = 0; level < chain->size(); ++level) {
                if (level > 0) {
                    const auto [pw, ph] = (*chain)[level - 1].parent_frame;
                    p.first /= pw / ph;
                }
                p = place_point((*chain)[level], p);
            }
        }
        bool keep = true;
        if (partly) {
            double min_x = v.corners[0].first, max_x = min_x;
            double min_y = v.corners[0].second, max_y = min_y;
            for (const CanvasPoint& p : v.corners) {
                min_x = std::min(min_x, p.first);
                max_x = std::max(max_x, p.first);
                min_y = std::min(min_y, p.second);
                max_y = std::max(max_y, p.second);
            }
            keep = max_x > m && max_y > m && min_x < aspect - m && min_y < 1.0 - m;
        } else {
            for (const CanvasPoint& p : v.corners) {
                keep = keep && p.first >= m && p.first <= aspect - m && p.second >= m &&
                       p.second <= 1.0 - m;
            }
        }
        if (keep) {
            out.push_back(v);
        }
    }
    return out;
}

std::optional<uint32_t> centre_wall_tile(const ModelState& state, std::optional<Uuid> scene,
                                         const Uuid& wall, int64_t now_ms, double margin,
                                         bool partly) {
    const std::vector<VisibleTile> tiles =
        visible_wall_tiles(state, scene, wall, now_ms, margin, partly);
    const Canvas* canvas = main_canvas(state);
    if (tiles.empty() || canvas == nullptr) {
        return std::nullopt;
    }
    const double aspect = static_cast<double>(canvas->resolution.width) /
                          static_cast<double>(canvas->resolution.height);
    std::optional<uint32_t> best;
    double best_distance = 0.0;
    for (const VisibleTile& t : tiles) {
        double cx = 0.0;
        double cy = 0.0;
        for (const CanvasPoint& p : t.corners) {
            cx += p.first / 4.0;
            cy += p.second / 4.0;
        }
        const double d = (cx - aspect / 2.0) * (cx - aspect / 2.0) + (cy - 0.5) * (cy - 0.5);
        if (!best || d < best_distance) {
            best = t.tile;
            best_distance = d;
        }
    }
    return best;
}

std::optional<uint32_t> random_wall_tile(const ModelState& state, std::optional<Uuid> scene,
                                         const Uuid& wall, int64_t now_ms, double margin,
                                         bool partly, std::optional<uint64_t> seed) {
    std::vector<uint32_t> numbers;
    for (const VisibleTile& t : visible_wall_tiles(state, scene, wall, now_ms, margin, partly)) {
        numbers.push_back(t.tile);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (numbers.empty()) {
        return std::nullopt;
    }
    uint64_t g = 0;
    if (seed) {
        g = splitmix(*seed);
    } else {
        std::random_device device;
        g = (uint64_t{device()} << 32) ^ device();
    }
    return numbers[g % numbers.size()];
}

}  // namespace tandra
