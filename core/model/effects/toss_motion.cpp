#include "model/effects/toss_motion.h"

#include <cmath>
#include <numbers>

namespace tandra {
namespace {

// NaN counts as the low end.
double clamped(double x, double low, double high) {
    if (!(x > low)) {
        return low;
    }
    return x < high ? x : high;
}

// Keeps the share of the fall and of the settling above zero, so neither divides by zero.
constexpr double min_share = 0.000001;

}  // namespace

TossSettings toss_settings(const LayerParams& params) {
    TossSettings s;
    if (params.scale) {
        s.scale = *params.scale > 0 ? *params.scale : 0;
    }
    s.spin = params.spin.value_or(14);
    s.bounce = clamped(params.bounce.value_or(0.5), 0, 1);
    s.settle = clamped(params.settle.value_or(0.35), 0, 0.8);
    return s;
}

TossPose toss_pose_at(const TossSettings& settings, double angle, double fraction) {
    const double t = clamped(fraction, 0, 1);
    if (t == 1) {
        return TossPose{0, 1, 0, 0, 1};
    }
    TossPose pose;
    pose.opacity = std::fmin(t / 0.06, 1);
    const double fall_share = std::fmax(1 - settings.settle, min_share);
    if (t < fall_share) {
        const double u = t / fall_share;
        pose.fall = (1 - u) * (1 - u) * (1 - u);
        pose.lift = 1 - u * u;
        pose.scale = (settings.scale - 1) * pose.lift + 1;
        pose.angle = angle * ((1 - u) * (1 - u) * (1 - u));
        return pose;
    }
    const double g = (t - fall_share) / std::fmax(1 - fall_share, min_share);
    const double f = clamped(g, 0, 1);
    const double damping = std::exp(-3 * f) * ((1 - f) * (1 - f));
    const double wobble =
        settings.bounce * 0.07 * std::fabs(std::sin(2 * std::numbers::pi * g)) * damping;
    double amplitude = (std::fabs(angle) * 0.2 + 2) * settings.bounce;
    if (angle < 0) {
        amplitude = -amplitude;
    }
    pose.fall = 0;
    pose.scale = 1 + wobble;
    pose.angle = std::sin(-3 * std::numbers::pi * g) * amplitude * damping;
    pose.lift = wobble / 0.07;
    return pose;
}

}  // namespace tandra
