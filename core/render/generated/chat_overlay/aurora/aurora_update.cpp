#include "render/generated/chat_overlay/aurora/aurora_update.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "render/common/list_steps/id_lookups.h"
#include "render/generated/aurora_points/aurora_points.h"

namespace tandra::chat_overlay {

namespace {

float srgb_decode(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

double area(const AuroraRect& r) {
    return (r.x1 - r.x0) * (r.y1 - r.y0);
}

std::vector<AuroraRgba> palette_targets(const AuroraSettings& s,
                                        const std::vector<AuroraPoint>& points) {
    std::vector<render::AuroraPoint> places;
    for (const AuroraPoint& p : points) {
        places.push_back({p.run, p.u, p.v, render::AllAuroraPictures{}});
    }
    return render::aurora_palette_colours(places, s.palette,
                                          static_cast<render::AuroraEdges>(s.edges));
}

struct PointWeights {
    // Per point: (followed index, weight, u, v).
    std::vector<std::vector<std::tuple<size_t, double, float, float>>> per_point;
};

std::optional<std::array<double, 6>> inverse(const AuroraTransform& t) {
    double det = t[0] * t[3] - t[1] * t[2];
    if (!std::isfinite(det) || std::abs(det) < 1e-12) {
        return std::nullopt;
    }
    double a = t[3] / det, b = -t[1] / det, c = -t[2] / det, d = t[0] / det;
    return std::array<double, 6>{a, b, c, d, -(a * t[4] + c * t[5]), -(b * t[4] + d * t[5])};
}

std::pair<double, double> apply(const std::array<double, 6>& t, double x, double y) {
    return {t[0] * x + t[2] * y + t[4], t[1] * x + t[3] * y + t[5]};
}

std::optional<PointWeights> placements(const AuroraFrame& frame, const Uuid& aurora,
                                       const std::vector<AuroraPoint>& points, float aspect,
                                       const std::vector<Uuid>& followed) {
    if (!(frame.aspect > 0)) {
        return std::nullopt;
    }
    struct Kept {
        size_t index;
        AuroraRect rect;
        std::array<double, 6> inverse;
    };
    std::vector<Kept> kept;
    for (size_t i = 0; i < followed.size() && i < 8; ++i) {
        std::optional<AuroraLayer> best;
        if (frame.whole_picture && *frame.whole_picture == followed[i]) {
            best = AuroraLayer{{0, 0, frame.aspect, 1}, followed[i], {frame.aspect, 0, 0, 1, 0, 0}};
        } else {
            for (const AuroraLayer& layer : frame.layers) {
                if (layer.source == followed[i] &&
                    (!best || area(layer.rect) >= area(best->rect))) {
                    best = layer;
                }
            }
        }
        if (!best || area(best->rect) <= 1e-9) {
            continue;
        }
        if (std::optional<std::array<double, 6>> inv = inverse(best->transform)) {
            kept.push_back({i, best->rect, *inv});
        }
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    const double temperature = std::max(frame.aspect * 0.12 / 6, 0.0001);
    AuroraTransform own{frame.aspect, 0, 0, 1, 0, 0};
    if (auto it = frame.aurora_layers.find(aurora); it != frame.aurora_layers.end()) {
        own = it->second;
    }
    std::vector<AuroraRect> rects;
    for (const Kept& k : kept) {
        rects.push_back(k.rect);
    }
    PointWeights out;
    for (const AuroraPoint& p : points) {
        auto [cx, cy] = apply(own, p.x / std::max(aspect, 0.001f), p.y);
        bool horizontal = p.side == 0 || p.side == 2;
        std::vector<double> w = position_weights(cx, cy, rects, temperature, horizontal);
        std::vector<std::tuple<size_t, double, float, float>> entries;
        for (size_t k = 0; k < kept.size(); ++k) {
            auto [u, v] = apply(kept[k].inverse, cx, cy);
            float pu = horizontal ? static_cast<float>(std::clamp(u, 0.0, 1.0)) : p.u;
            float pv = horizontal ? p.v : static_cast<float>(std::clamp(v, 0.0, 1.0));
            entries.emplace_back(kept[k].index, w[k], pu, pv);
        }
        out.per_point.push_back(std::move(entries));
    }
    return out;
}

std::optional<size_t> frontmost(const AuroraFrame& frame, const std::vector<Uuid>& followed,
                                const std::vector<const SampledSource*>& states) {
    auto index_of = [&](const Uuid& id) -> std::optional<size_t> {
        for (size_t i = 0; i < followed.size(); ++i) {
            if (followed[i] == id) {
                return i;
            }
        }
        return std::nullopt;
    };
    auto hides = [&](const AuroraLayer& candidate, const AuroraLayer& front) {
        return frame.layer_covers && frame.layer_covers(candidate, front);
    };
    for (size_t n = frame.layers.size(); n-- > 0;) {
        const AuroraLayer& layer = frame.layers[n];
        std::optional<size_t> i = index_of(layer.source);
        if (!i || !states[*i] || area(layer.rect) <= 1e-6) {
            continue;
        }
        bool hidden = false;
        for (size_t f = n + 1; f < frame.layers.size() && !hidden; ++f) {
            const AuroraRect& r = frame.layers[f].rect;
            bool contains = r.x0 <= layer.rect.x0 + 1e-6 && r.y0 <= layer.rect.y0 + 1e-6 &&
                            r.x1 >= layer.rect.x1 - 1e-6 && r.y1 >= layer.rect.y1 - 1e-6;
            hidden = contains && hides(layer, frame.layers[f]);
        }
        if (!hidden) {
            return i;
        }
    }
    if (frame.whole_picture) {
        std::optional<size_t> i = index_of(*frame.whole_picture);
        if (i && states[*i]) {
            AuroraLayer whole{{0, 0, frame.aspect, 1}, *frame.whole_picture};
            for (const AuroraLayer& f : frame.layers) {
                const AuroraRect& r = f.rect;
                if (r.x0 <= 1e-6 && r.y0 <= 1e-6 && r.x1 >= frame.aspect - 1e-6 &&
                    r.y1 >= 0.999999 && hides(whole, f)) {
                    return std::nullopt;
                }
            }
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

AuroraRgba glow_colour(const std::array<float, 3>& srgb) {
    return render::normalise_aurora_colour(srgb_decode(srgb[0]), srgb_decode(srgb[1]),
                                           srgb_decode(srgb[2]));
}

void update_aurora_state(AuroraState& state, std::span<const Source* const> sources,
                         const AuroraFrame& frame, uint64_t now) {
    std::set<Uuid> seen;
    for (const Source* source : sources) {
        if (!is_aurora(*source)) {
            continue;
        }
        const Uuid& id = source->id;
        seen.insert(id);
        AuroraSettings s = read_aurora_settings(source->props);
        float aspect = s.size ? static_cast<float>(s.size->first / std::max(s.size->second, 1e-9))
                       : frame.main_canvas ? static_cast<float>(frame.main_canvas->first) /
                                                 static_cast<float>(frame.main_canvas->second)
                                           : 1.7777778f;
        std::vector<AuroraPoint> points = layout_aurora_points(s.edges, s.points, aspect);
        std::vector<Uuid> followed;
        if (auto it = frame.followed.find(id); it != frame.followed.end()) {
            followed = it->second;
        }
        const std::vector<const SampledSource*> states =
            render::source_slot_by_id(followed, frame.sampled);
        std::optional<size_t> chosen;
        std::optional<PointWeights> weights;
        if (followed.size() < 2 || s.use_palette) {
            state.choice.erase(id);
        } else if (s.mix == AuroraMix::by_position) {
            weights = placements(frame, id, points, aspect, followed);
        } else if (s.mix == AuroraMix::most_active) {
            const std::vector<float> levels = render::source_index_by_id(followed, frame.activity);
            // A plain array: a vector of bool is no contiguous span.
            auto has_state = std::make_unique<bool[]>(followed.size());
            for (size_t i = 0; i < followed.size(); ++i) {
                has_state[i] = states[i] != nullptr;
            }
            chosen = choose_most_active(state.choice[id], followed,
                                        std::span<const bool>(has_state.get(), followed.size()),
                                        levels, now);
        } else if (s.mix == AuroraMix::in_front) {
            chosen = frontmost(frame, followed, states);
        }
        if (chosen) {
            state.current[id] = followed[*chosen];
        } else {
            state.current.erase(id);
        }

        // Targets.
        std::optional<std::vector<AuroraRgba>> targets;
        bool any_state = std::any_of(states.begin(), states.end(), [](auto* p) { return p; });
        bool any_grid = std::any_of(states.begin(), states.end(),
                                    [](auto* p) { return p && p->grid.size() >= 64; });
        if (followed.empty() || s.use_palette || (any_state && !any_grid)) {
            targets = palette_targets(s, points);
        } else if (any_state) {
            // The grids hold linear, premultiplied colour: each point's sample is divided by
            // its coverage before it is normalised.
            std::vector<render::AuroraPoint> places;
            for (size_t pi = 0; pi < points.size(); ++pi) {
                const AuroraPoint& p = points[pi];
                render::AuroraPoint place{p.run, p.u, p.v, render::AllAuroraPictures{}};
                if (chosen) {
                    place.sampling = *chosen;
                } else if (weights && pi < weights->per_point.size()) {
                    std::vector<render::AuroraWeightedEntry> entries;
                    for (auto& [f, w, u, v] : weights->per_point[pi]) {
                        entries.push_back({f, static_cast<float>(w), u, v});
                    }
                    place.sampling = std::move(entries);
                }
                places.push_back(std::move(place));
            }
            targets = render::aurora_react_colours(
                places, followed.size(),
                [&](size_t f, float u, float v) -> std::optional<render::AuroraSample> {
                    if (f >= states.size() || !states[f] || states[f]->grid.size() < 64) {
                        return std::nullopt;
                    }
                    return sample_color_grid(states[f]->grid, u, v);
                });
        }
        state.live[id] = !s.use_palette && std::any_of(states.begin(), states.end(),
                                                       [](auto* p) { return p && p->live; });
        std::vector<PointColorState>& colours = state.colours[id];
        update_point_colours(
            colours, points.size(),
            targets ? std::optional<std::span<const AuroraRgba>>(*targets) : std::nullopt, s.ease,
            now);

        // Sound.
        std::optional<AuroraReact> react;
        if (s.react) {
            auto it = state.react.find(id);
            bool fresh = it == state.react.end();
            AuroraReact& r = state.react[id];
            std::optional<std::array<float, 3>> levels =
                frame.sound_levels ? frame.sound_levels(id) : std::nullopt;
            float level = levels ? (*levels)[0] : 0.0f;
            float pulse = levels ? ((*levels)[1] + (*levels)[2]) / 2 : 0.0f;
            smooth_react(r, fresh, level, pulse, now);
            react = r;
        } else {
            state.react.erase(id);
        }
        auto clock = state.clocks.find(id);
        bool fresh_clock = clock == state.clocks.end();
        advance_clock(state.clocks[id], fresh_clock, s, react, now);
    }
    auto forget = [&](auto& map) {
        std::erase_if(map, [&](const auto& entry) { return !seen.contains(entry.first); });
    };
    forget(state.colours);
    forget(state.clocks);
    forget(state.live);
    forget(state.choice);
    forget(state.current);
    forget(state.react);
}

}  // namespace tandra::chat_overlay
