#include "render/passes/reveal_effects/reveal_effects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

#include "model/effects/toss_motion.h"
#include "model/state/item_at_moment.h"
#include "model/state/reveal_timing.h"
#include "render/passes/effects/roll_quads.h"

namespace tandra::render {
namespace {

using Point = LayoutPoint;

struct Box {
    Point min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    Point max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

    Point centre() const { return {(min[0] + max[0]) / 2, (min[1] + max[1]) / 2}; }
    double width() const { return max[0] - min[0]; }
    double height() const { return max[1] - min[1]; }
};

Box box_of(std::span<const PlacedLayer> quads) {
    Box box;
    for (const PlacedLayer& quad : quads) {
        for (const Point& c : quad.corners) {
            box.min = {std::min(box.min[0], c[0]), std::min(box.min[1], c[1])};
            box.max = {std::max(box.max[0], c[0]), std::max(box.max[1], c[1])};
        }
    }
    return box;
}

Point direction(Edge edge) {
    switch (edge) {
        case Edge::left:
            return {-1, 0};
        case Edge::right:
            return {1, 0};
        case Edge::top:
            return {0, -1};
        case Edge::bottom:
            return {0, 1};
    }
    return {-1, 0};
}

template <typename F>
void each_corner(std::span<PlacedLayer> quads, F&& f) {
    for (PlacedLayer& quad : quads) {
        for (size_t i = 0; i < 4; ++i) {
            f(quad, i, quad.corners[i]);
        }
    }
}

void move_by(std::span<PlacedLayer> quads, Point offset) {
    each_corner(quads, [&](PlacedLayer&, size_t, Point& c) {
        c = {c[0] + offset[0], c[1] + offset[1]};
    });
}

void fade_by(std::span<PlacedLayer> quads, double amount) {
    for (PlacedLayer& quad : quads) {
        quad.tint[3] = static_cast<float>(quad.tint[3] * amount);
    }
}

// The offset that puts the box just outside the frame on that edge.
Point off_frame(const Box& box, Edge edge, double frame_aspect) {
    switch (edge) {
        case Edge::left:
            return {-box.max[0], 0};
        case Edge::right:
            return {frame_aspect - box.min[0], 0};
        case Edge::top:
            return {0, -box.max[1]};
        case Edge::bottom:
            return {0, 1 - box.min[1]};
    }
    return {0, 0};
}

// Turned by `degrees` (clockwise on screen, y down) and scaled about `centre`.
void turn_and_scale(std::span<PlacedLayer> quads, Point centre, double degrees, double scale) {
    const double a = degrees * std::numbers::pi / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    each_corner(quads, [&](PlacedLayer&, size_t, Point& p) {
        const double dx = p[0] - centre[0];
        const double dy = p[1] - centre[1];
        p = {centre[0] + scale * (c * dx - s * dy), centre[1] + scale * (s * dx + c * dy)};
    });
}

uint64_t mix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

double unit_draw(uint64_t z) {
    return static_cast<double>((z >> 11) ^ (z >> 42)) * 0x1p-53;
}

Point lerp(const Point& a, const Point& b, double t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t};
}

// A point of the quad at (u, v) of its own square.
template <typename P>
P bilinear(const std::array<P, 4>& c, double u, double v) {
    const Point top = lerp({c[0][0], c[0][1]}, {c[1][0], c[1][1]}, u);
    const Point bottom = lerp({c[3][0], c[3][1]}, {c[2][0], c[2][1]}, u);
    const Point p = lerp(top, bottom, v);
    return P{static_cast<typename P::value_type>(p[0]), static_cast<typename P::value_type>(p[1])};
}

void wipe(std::span<PlacedLayer> quads, Edge edge, double shown) {
    QuadPart part;
    switch (edge) {
        case Edge::left:
            part = {0, shown, 0, 1};
            break;
        case Edge::right:
            part = {1 - shown, 1, 0, 1};
            break;
        case Edge::top:
            part = {0, 1, 0, shown};
            break;
        case Edge::bottom:
            part = {0, 1, 1 - shown, 1};
            break;
    }
    for (PlacedLayer& quad : quads) {
        quad = cut_quad(quad, part);
    }
}

void blur(std::span<PlacedLayer> quads, const LayerParams& params, double shown) {
    const double b = params.blur ? std::max(*params.blur, 0.0) : 0.035;
    const double r = (1 - shown) * b;
    for (PlacedLayer& quad : quads) {
        const double l1 = std::hypot(quad.corners[1][0] - quad.corners[0][0],
                                     quad.corners[1][1] - quad.corners[0][1]);
        const double l2 = std::hypot(quad.corners[3][0] - quad.corners[0][0],
                                     quad.corners[3][1] - quad.corners[0][1]);
        if (r > 0 && l1 > 0 && l2 > 0) {
            quad.blur = {static_cast<float>(std::fabs(quad.crop[2] - quad.crop[0]) * r / l1),
                         static_cast<float>(std::fabs(quad.crop[3] - quad.crop[1]) * r / l2)};
        }
    }
    fade_by(quads, shown);
}

void flip(std::span<PlacedLayer> quads, const Box& box, Edge edge, double v) {
    const double a = (1 - v) * 1.5707963267948966;
    const double depth = std::max(std::max(box.width(), box.height()), 1e-6) * 2.5;
    const Point centre = box.centre();
    each_corner(quads, [&](PlacedLayer& quad, size_t i, Point& p) {
        const double dx = p[0] - centre[0];
        const double dy = p[1] - centre[1];
        double x = dx;
        double y = dy;
        double q = 1;
        switch (edge) {
            case Edge::left:
            case Edge::right:
                x = dx * std::cos(a);
                q = edge == Edge::left ? 1 + dx * std::sin(a) / depth
                                       : 1 - dx * std::sin(a) / depth;
                break;
            case Edge::top:
            case Edge::bottom:
                y = dy * std::cos(a);
                q = edge == Edge::top ? 1 + dy * std::sin(a) / depth : 1 - dy * std::sin(a) / depth;
                break;
        }
        p = {centre[0] + x / q, centre[1] + y / q};
        quad.depth[i] = static_cast<float>(quad.depth[i] * q);
    });
}

void toss(std::span<PlacedLayer> quads, const Box& box, const LayerTransition& transition,
          int64_t seed, double shown, double frame_aspect) {
    const TossFlight flight = toss_flight(transition, seed);
    const TossSettings settings = toss_settings(transition.params);
    const TossPose pose = toss_pose_at(settings, flight.spin, shown);
    Point offset{0, 0};
    if (transition.params.distance) {
        const Point d = direction(flight.edge);
        offset = {d[0] * *transition.params.distance, d[1] * *transition.params.distance};
    } else {
        // The start pose: already turned and grown, just outside the frame.
        std::vector<PlacedLayer> start(quads.begin(), quads.end());
        turn_and_scale(start, box.centre(), flight.spin, settings.scale);
        offset = off_frame(box_of(start), flight.edge, frame_aspect);
    }
    turn_and_scale(quads, box.centre(), pose.angle, pose.scale);
    move_by(quads, {offset[0] * pose.fall, offset[1] * pose.fall});
    fade_by(quads, pose.opacity);
}

// The quads cut to the unrolled part, and the band's strips appended: each strip lies at one
// part of its quad and shows another part of the picture, shaded by its first factors and
// weighted by its second.
void roll(std::vector<PlacedLayer>& all, size_t first, Edge edge, const LayerParams& params,
          double shown) {
    const std::optional<double> curl =
        params.curl ? std::optional(std::min(std::max(*params.curl, 0.0), 1.0)) : std::nullopt;
    std::span<PlacedLayer> layer(all.begin() + static_cast<ptrdiff_t>(first), all.end());
    const auto to_part = [](const PartRect& p) { return QuadPart{p.x0, p.x1, p.y0, p.y1}; };
    std::vector<PlacedLayer> strips = roll_quads(
        layer, static_cast<RollEdge>(edge), shown, curl,
        [&](const PlacedLayer& quad, const PartRect& part, const PartRect& picture) {
            PlacedLayer out = cut_quad(quad, to_part(part));
            out.crop = cut_quad(quad, to_part(picture)).crop;
            return out;
        },
        [](PlacedLayer& quad, const CornerFactors& shade, const CornerFactors& weight) {
            for (size_t i = 0; i < 4; ++i) {
                quad.shade[i] *= shade[i];
                quad.depth[i] *= weight[i];
            }
        });
    all.insert(all.end(), std::make_move_iterator(strips.begin()),
               std::make_move_iterator(strips.end()));
}

}  // namespace

PlacedLayer cut_quad(const PlacedLayer& quad, const QuadPart& part) {
    PlacedLayer out = quad;
    const std::array<std::pair<double, double>, 4> at{
        {{part.u0, part.v0}, {part.u1, part.v0}, {part.u1, part.v1}, {part.u0, part.v1}}};
    for (size_t i = 0; i < 4; ++i) {
        out.corners[i] = bilinear(quad.corners, at[i].first, at[i].second);
        out.local[i] = bilinear(quad.local, at[i].first, at[i].second);
    }
    const float width = quad.crop[2] - quad.crop[0];
    const float height = quad.crop[3] - quad.crop[1];
    out.crop = {quad.crop[0] + width * static_cast<float>(part.u0),
                quad.crop[1] + height * static_cast<float>(part.v0),
                quad.crop[0] + width * static_cast<float>(part.u1),
                quad.crop[1] + height * static_cast<float>(part.v1)};
    return out;
}

TossFlight toss_flight(const LayerTransition& transition, int64_t seed) {
    TossFlight flight;
    flight.spin = transition.params.spin.value_or(14);
    flight.edge = transition.edge;
    const uint64_t s = static_cast<uint64_t>(seed);
    if (transition.params.random_side) {
        const double u = unit_draw(mix64(s - 0x61c8864680b583eb));
        flight.edge = static_cast<Edge>(std::min(static_cast<int>(std::floor(4 * u)), 3));
    }
    if (transition.params.random_spin) {
        flight.spin *= 2 * unit_draw(mix64(s + 0x3c6ef372fe94f82a)) - 1;
    }
    return flight;
}

void apply_reveal_effect(std::vector<PlacedLayer>& quads, size_t first, const Reveal& reveal,
                         double v, double frame_aspect) {
    if (first >= quads.size()) {
        return;
    }
    const std::span<PlacedLayer> layer(quads.begin() + static_cast<ptrdiff_t>(first), quads.end());
    const LayerTransition& transition = reveal.transition;
    const LayerParams& params = transition.params;
    const double shown = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
    const Box box = box_of(layer);
    switch (transition.effect) {
        case LayerEffect::slide: {
            Point offset = off_frame(box, transition.edge, frame_aspect);
            if (params.distance) {
                const Point d = direction(transition.edge);
                offset = {d[0] * *params.distance, d[1] * *params.distance};
            }
            move_by(layer, {offset[0] * (1 - v), offset[1] * (1 - v)});
            return;
        }
        case LayerEffect::zoom: {
            const double s = params.scale ? std::max(*params.scale, 0.0) : 0.0;
            const double k = std::max(v * (1 - s) + s, 0.0);
            turn_and_scale(layer, box.centre(), 0, k);
            return;
        }
        case LayerEffect::wipe:
            wipe(layer, transition.edge, shown);
            return;
        case LayerEffect::blur:
            blur(layer, params, shown);
            return;
        case LayerEffect::flip:
            flip(layer, box, transition.edge, v);
            return;
        case LayerEffect::move: {
            const double d = params.distance.value_or(0.08);
            const Point dir = direction(transition.edge);
            move_by(layer, {dir[0] * (1 - v) * d, dir[1] * (1 - v) * d});
            fade_by(layer, shown);
            return;
        }
        case LayerEffect::toss:
            toss(layer, box, transition, reveal.started_ms, shown, frame_aspect);
            return;
        case LayerEffect::roll:
            roll(quads, first, transition.edge, params, shown);
            return;
        case LayerEffect::pack:
            return;
        case LayerEffect::fade:
            break;
    }
    fade_by(layer, shown);
}

TossLift toss_lift(const Item& layer, int64_t now_ms) {
    const std::optional<Reveal> running = running_reveal(layer, now_ms);
    if (!running || running->transition.effect != LayerEffect::toss) {
        return {};
    }
    const LayerParams& params = running->transition.params;
    const double bounce = params.bounce.value_or(0.5);
    const double settle = params.settle.value_or(0.35);
    const double t = std::clamp(transition_progress_at(*running, now_ms), 0.0, 1.0);
    const double flight = std::max(1 - std::min(std::max(settle, 0.0), 0.8), 1e-6);
    double amount = 0;
    if (t >= 1) {
        amount = 0;
    } else if (t < flight) {
        amount = 1 - (t / flight) * (t / flight);
    } else {
        const double p = std::clamp((t - flight) / std::max(1 - flight, 1e-6), 0.0, 1.0);
        amount = std::clamp(bounce, 0.0, 1.0) * std::fabs(std::sin(2 * std::numbers::pi * p)) *
                 std::exp(-3 * p) * (1 - p) * (1 - p);
    }
    return {true, std::clamp(amount, 0.0, 1.0)};
}

std::map<Uuid, float> shadow_lift_by_filter(const ModelState& model, int64_t now_ms) {
    std::map<Uuid, float> lifts;
    for (const auto& [scene_id, scene] : model.scenes) {
        for (const auto& [canvas_id, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                const TossLift lift = toss_lift(item, now_ms);
                const auto* shown = std::get_if<item_contents::Source>(&item.content);
                if (!lift.active || shown == nullptr) {
                    continue;
                }
                const auto* source = model.sources.find(shown->source);
                if (source == nullptr || !*source) {
                    continue;
                }
                for (const Filter& filter : (*source)->filters) {
                    if (filter.type_id != "tandra.filter.shadow") {
                        continue;
                    }
                    const float amount = static_cast<float>(lift.amount);
                    auto [entry, added] = lifts.try_emplace(filter.id, amount);
                    if (!added && (std::isnan(entry->second) || entry->second < amount)) {
                        entry->second = amount;
                    }
                }
            }
        }
    }
    return lifts;
}

}  // namespace tandra::render
