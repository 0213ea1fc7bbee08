#include "render/generated/chat_overlay/aurora/aurora_state.h"

#include <algorithm>
#include <cmath>

namespace tandra::chat_overlay {

namespace {

bool near(float a, float b) {
    return std::abs(a - b) < 0.001f;
}

float step_towards(float old, float target, double d) {
    double tau = target > old ? 60.0 : 450.0;
    float next = static_cast<float>(old + (1 - std::exp(-d / tau)) * (target - old));
    return near(next, target) ? target : next;
}

double elapsed_ms(uint64_t now, uint64_t last) {
    return now > last ? static_cast<double>(now - last) : 0.0;
}

}  // namespace

void update_point_colours(std::vector<PointColorState>& states, size_t points,
                          std::optional<std::span<const AuroraRgba>> targets, float ease,
                          uint64_t now) {
    states.resize(points);
    for (size_t i = 0; i < states.size(); ++i) {
        PointColorState& s = states[i];
        double dt = s.updated ? elapsed_ms(now, s.last_ms) / 1000.0 : 0.0;
        s.updated = true;
        s.last_ms = now;
        if (!targets || i >= targets->size()) {
            continue;
        }
        const AuroraRgba& target = (*targets)[i];
        s.has_target = true;
        s.target = target;
        if (target[3] > 0 && s.shown[3] <= 0.0001f) {
            std::copy(target.begin(), target.begin() + 3, s.shown.begin());
        }
        float k = static_cast<float>(1 - std::exp(-3 * dt / std::max(ease, 0.1f)));
        if (target[3] > 0) {
            bool all_near = true;
            for (int c = 0; c < 4; ++c) {
                s.shown[c] += k * (target[c] - s.shown[c]);
                all_near = all_near && near(s.shown[c], target[c]);
            }
            if (all_near) {
                s.shown = target;
            }
        } else {
            s.shown[3] += k * (target[3] - s.shown[3]);
            if (near(s.shown[3], target[3])) {
                s.shown[3] = target[3];
            }
        }
    }
}

void smooth_react(AuroraReact& react, bool fresh, float level_target, float pulse_target,
                  uint64_t now) {
    double d = fresh ? 0.0 : std::min(elapsed_ms(now, react.last_ms), 1000.0);
    react.level = step_towards(react.level, level_target, d);
    react.pulse = step_towards(react.pulse, pulse_target, d);
    react.last_ms = now;
}

void advance_clock(AuroraClock& clock, bool fresh, const AuroraSettings& settings,
                   const std::optional<AuroraReact>& react, uint64_t now) {
    if (fresh) {
        clock = AuroraClock{0, now};
    }
    double drift = settings.drift;
    if (settings.react && react) {
        float level = std::clamp(react->level, 0.0f, 1.0f) * settings.react_amount;
        float pulse = std::clamp(react->pulse, 0.0f, 1.0f) * settings.react_amount;
        if (level > 0 || pulse > 0) {
            drift = settings.drift * (2.0 * pulse + 1) + 0.25 * pulse;
        }
    }
    double step = std::min(elapsed_ms(now, clock.last_ms), 1000.0) / 1000.0;
    double c = std::fmod(clock.seconds + drift * 2.5 * step, 600.0);
    clock.seconds = c < 0 ? c + 600 : c;
    clock.last_ms = now;
}

std::optional<size_t> choose_most_active(MostActiveState& state, std::span<const Uuid> followed,
                                         std::span<const bool> has_state,
                                         std::span<const float> levels, uint64_t now) {
    auto level = [&](size_t i) { return i < levels.size() ? levels[i] : 0.0f; };
    std::optional<size_t> best;
    for (size_t i = 0; i < followed.size(); ++i) {
        if (i < has_state.size() && has_state[i] && (!best || level(i) > level(*best))) {
            best = i;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    std::optional<size_t> current;
    if (state.current) {
        for (size_t i = 0; i < followed.size(); ++i) {
            if (followed[i] == *state.current && i < has_state.size() && has_state[i]) {
                current = i;
                break;
            }
        }
    }
    if (current) {
        if (*best == *current || level(*best) <= 1.3f * level(*current) + 0.004f) {
            state.pending.reset();
            return current;
        }
        const Uuid& best_id = followed[*best];
        if (state.pending && state.pending->first == best_id) {
            if (now < state.pending->second || now - state.pending->second >= 1200) {
                state.current = best_id;
                state.pending.reset();
                return best;
            }
            return current;
        }
        state.pending = std::pair{best_id, now};
        return current;
    }
    state.current = followed[*best];
    state.pending.reset();
    return best;
}

std::vector<double> position_weights(double x, double y, std::span<const AuroraRect> rects,
                                     double temperature, bool top_or_bottom) {
    std::vector<double> distances;
    for (const AuroraRect& r : rects) {
        double dx = std::max({r.x0 - x, x - r.x1, 0.0});
        double dy = std::max({r.y0 - y, y - r.y1, 0.0});
        if (top_or_bottom) {
            dy *= 0.25;
        } else {
            dx *= 0.25;
        }
        distances.push_back(std::sqrt(dx * dx + dy * dy));
    }
    if (distances.empty()) {
        return distances;
    }
    double closest = *std::min_element(distances.begin(), distances.end());
    double sum = 0;
    for (double& d : distances) {
        d = std::exp(-(d - closest) / std::max(temperature, 1e-6));
        sum += d;
    }
    for (double& d : distances) {
        d /= std::max(sum, 1e-12);
    }
    return distances;
}

AuroraRgba sample_color_grid(std::span<const AuroraRgba> grid, float column, float row) {
    if (grid.size() < 64) {
        return {0, 0, 0, 0};
    }
    float cx = std::clamp(column * 8 - 0.5f, 0.0f, 7.0f);
    float cy = std::clamp(row * 8 - 0.5f, 0.0f, 7.0f);
    size_t x0 = static_cast<size_t>(std::floor(cx));
    size_t y0 = static_cast<size_t>(std::floor(cy));
    size_t x1 = std::min<size_t>(x0 + 1, 7);
    size_t y1 = std::min<size_t>(y0 + 1, 7);
    float fx = cx - static_cast<float>(x0);
    float fy = cy - static_cast<float>(y0);
    AuroraRgba out{};
    for (int c = 0; c < 4; ++c) {
        float top = grid[x0 + 8 * y0][c] + (grid[x1 + 8 * y0][c] - grid[x0 + 8 * y0][c]) * fx;
        float bottom = grid[x0 + 8 * y1][c] + (grid[x1 + 8 * y1][c] - grid[x0 + 8 * y1][c]) * fx;
        out[c] = top + (bottom - top) * fy;
    }
    return out;
}

bool aurora_fading(const AuroraState& state) {
    for (const auto& [id, states] : state.colours) {
        for (const PointColorState& s : states) {
            if (!s.has_target) {
                continue;
            }
            bool colour_moving = s.target[3] > 0 && (std::abs(s.target[0] - s.shown[0]) >= 0.001f ||
                                                     std::abs(s.target[1] - s.shown[1]) >= 0.001f ||
                                                     std::abs(s.target[2] - s.shown[2]) >= 0.001f);
            if (colour_moving || std::abs(s.shown[3] - s.target[3]) >= 0.001f) {
                return true;
            }
        }
    }
    return std::any_of(state.react.begin(), state.react.end(), [](const auto& entry) {
        return entry.second.level > 0 || entry.second.pulse > 0;
    });
}

std::array<AuroraParams, 2> aurora_param_blocks(const AuroraState& state, const Uuid& aurora,
                                                const AuroraSettings& settings, uint32_t width,
                                                uint32_t height) {
    AuroraSettings s = settings;
    if (auto r = state.react.find(aurora); s.react && r != state.react.end()) {
        float level = std::clamp(r->second.level, 0.0f, 1.0f) * s.react_amount;
        float pulse = std::clamp(r->second.pulse, 0.0f, 1.0f) * s.react_amount;
        if (level > 0 || pulse > 0) {
            s.intensity = std::max(s.intensity, std::min((level + 1) * s.intensity, 1.5f));
            s.reach = std::max(s.reach, std::min((0.6f * level + 1) * s.reach, 1.5f));
        }
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1u));
    std::vector<AuroraPoint> points = layout_aurora_points(s.edges, s.points, aspect);
    std::vector<AuroraRgba> colours;
    if (auto c = state.colours.find(aurora); c != state.colours.end()) {
        for (const PointColorState& p : c->second) {
            colours.push_back(p.shown);
        }
    }
    double clock = 0;
    if (auto c = state.clocks.find(aurora); c != state.clocks.end()) {
        clock = c->second.seconds;
    }
    return {build_aurora_params(s, points, colours, clock, width, height),
            build_aurora_params(s, points, colours, 0, width, height)};
}

}  // namespace tandra::chat_overlay
