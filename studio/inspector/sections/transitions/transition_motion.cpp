#include "inspector/sections/transitions/transition_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tandra {

namespace {

constexpr double kTiny = 1e-6;

}  // namespace

double easeValue(const QString& ease, bool showing, double p) {
    p = std::clamp(p, 0.0, 1.0);
    if (ease == QLatin1String("linear")) {
        return p;
    }
    if (ease == QLatin1String("ease_in")) {
        return p * p * p;
    }
    if (ease == QLatin1String("ease_out")) {
        return 1 - std::pow(1 - p, 3);
    }
    if (ease == QLatin1String("back")) {
        const auto backIn = [](double c) { return 2.70158 * c * c * c - 1.70158 * c * c; };
        return showing ? 1 - backIn(1 - p) : backIn(p);
    }
    return p < 0.5 ? 4 * p * p * p : 1 - std::pow(2 - 2 * p, 3) / 2;
}

double transitionProgress(const QJsonObject& transition, bool showing, double p) {
    if (transition.value("reverse").toBool(false)) {
        p = 1 - std::clamp(p, 0.0, 1.0);
        showing = !showing;
    }
    // A toss carries its own motion: no ease over it.
    if (transition.value("effect").toString() != QLatin1String("toss")) {
        p = easeValue(transition.value("ease").toString(), showing, p);
    }
    return showing ? p : 1 - p;
}

TossState tossState(const QJsonObject& params, double spin, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (t >= 1) {
        return {};
    }
    const double scale0 = params.value("scale").toDouble(1.6);
    const double bounce = std::clamp(params.value("bounce").toDouble(0.5), 0.0, 1.0);
    const double settle = std::clamp(params.value("settle").toDouble(0.35), 0.0, 0.8);
    const double landing = std::max(1 - settle, kTiny);
    TossState state;
    state.opacity = std::min(t / 0.06, 1.0);
    if (t < landing) {
        const double u = t / landing;
        state.travel = std::pow(1 - u, 3);
        state.scale = (1 - u * u) * (scale0 - 1) + 1;
        state.rotation = state.travel * spin;
        return state;
    }
    const double m = (t - landing) / std::max(1 - landing, kTiny);
    const double w = (1 - m) * (1 - m) * std::exp(-3 * m);
    const double sign = spin < 0 ? -1.0 : 1.0;
    state.travel = 0;
    state.scale = std::abs(std::sin(2 * std::numbers::pi * m)) * bounce * 0.07 * w + 1;
    state.rotation =
        -std::sin(3 * std::numbers::pi * m) * (std::abs(spin) * 0.2 + 2) * bounce * sign * w;
    return state;
}

QPointF offscreenOffset(const QRectF& frame, const QRectF& rect, const QString& side) {
    if (side == QLatin1String("right")) {
        return {frame.right() - rect.left(), 0};
    }
    if (side == QLatin1String("top")) {
        return {0, -(rect.bottom() - frame.top())};
    }
    if (side == QLatin1String("bottom")) {
        return {0, frame.bottom() - rect.top()};
    }
    return {-(rect.right() - frame.left()), 0};
}

QPointF edgeOffset(const QString& side, double length) {
    if (side == QLatin1String("right")) {
        return {length, 0};
    }
    if (side == QLatin1String("top")) {
        return {0, -length};
    }
    if (side == QLatin1String("bottom")) {
        return {0, length};
    }
    return {-length, 0};
}

}  // namespace tandra
