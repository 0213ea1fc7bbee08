#include "model/records/values/easing.h"

#include <cmath>
#include <numbers>

namespace tandra {
namespace {

// The bounce's four arcs, of one height each, meeting at these fractions of 2.75.
double bounce_out(double t) {
    constexpr double n = 7.5625;
    if (t < 1 / 2.75) {
        return n * t * t;
    }
    if (t < 2 / 2.75) {
        const double u = t - 1.5 / 2.75;
        return n * u * u + 0.75;
    }
    if (t < 2.5 / 2.75) {
        const double u = t - 2.25 / 2.75;
        return n * u * u + 0.9375;
    }
    const double u = t - 2.625 / 2.75;
    return n * u * u + 0.984375;
}

}  // namespace

double ease_curve(Curve curve, double x) {
    switch (curve) {
        case Curve::linear:
            return x;
        case Curve::quadratic:
            return x * x;
        case Curve::cubic:
            return x * x * x;
        case Curve::quartic:
            return x * x * x * x;
        case Curve::quintic:
            return x * x * x * x * x;
        case Curve::sine:
            return 1 - std::cos(x * std::numbers::pi * 0.5);
        case Curve::circular:
            return 1 - std::sqrt(std::fmax(1 - x * x, 0.0));
        case Curve::exponential:
            return x <= 0 ? 0 : std::exp2(10 * x - 10);
        case Curve::elastic: {
            if (x <= 0 || x >= 1) {
                return x;
            }
            constexpr double third_turn = -2.0943951023931953;  // -2π/3
            return std::sin((10 * x - 10.75) * third_turn) * std::exp2(10 * x - 10);
        }
        case Curve::bounce:
            return 1 - bounce_out(1 - x);
        case Curve::back: {
            constexpr double overshoot = 1.70158;
            constexpr double cubed = overshoot + 1;
            return cubed * x * x * x - overshoot * x * x;
        }
    }
    return x;
}

double ease_progress(EaseMode mode, Curve curve, double x) {
    const double p = std::fmin(1.0, std::fmax(0.0, x));
    switch (mode) {
        case EaseMode::in:
            return ease_curve(curve, p);
        case EaseMode::out:
            return 1 - ease_curve(curve, 1 - p);
        case EaseMode::in_out:
            if (p < 0.5) {
                return ease_curve(curve, 2 * p) * 0.5;
            }
            return 1 - ease_curve(curve, 2 - 2 * p) * 0.5;
    }
    return p;
}

}  // namespace tandra
