#include "media/capture_mode.h"

#include <algorithm>
#include <cmath>
#include <compare>

namespace tandra {
namespace {

// How far a rate may lie from the one asked for and still count as that rate (29.97 for 30).
constexpr double near_rate = 0.5;
// Devices name rates such as 30.005 for a 30 fps mode.
constexpr double rate_slack = 0.01;

template <typename Keep>
ModeRefs modes_where(std::span<const CaptureMode> modes, Keep keep) {
    ModeRefs kept;
    for (const CaptureMode& mode : modes) {
        if (keep(mode)) {
            kept.emplace_back(mode);
        }
    }
    return kept;
}

}  // namespace

std::vector<double> usable_rates(std::span<const double> offered, const CaptureMode& mode) {
    std::vector<double> rates;
    const auto keep = [&](double r) {
        if (r > 0 && r <= mode.rate + rate_slack) {
            rates.push_back(r);
        }
    };
    std::ranges::for_each(offered, keep);
    keep(mode.rate);
    return rates;
}

ModeRefs modes_with_rate_and_size(std::span<const CaptureMode> modes,
                                  std::optional<WantedSize> wanted) {
    return modes_where(modes, [&](const CaptureMode& mode) {
        if (!(mode.rate > 0)) {
            return false;
        }
        return !wanted || (mode.width == wanted->width && mode.height == wanted->height);
    });
}

ModeRefs usable_modes(std::span<const CaptureMode> modes) {
    return modes_where(modes, [](const CaptureMode& mode) {
        return mode.width != 0 && mode.height != 0 && mode.rate > 0;
    });
}

double nearest_rate_within(std::span<const double> values, double target, double start) {
    double nearest = start;
    for (double v : values) {
        const double distance = std::abs(v - target);
        if (distance < near_rate && distance < std::abs(nearest - target)) {
            nearest = v;
        }
    }
    return nearest;
}

double smallest_rate_above(std::span<const double> values, double bound, double start) {
    double smallest = start;
    for (double v : values) {
        if (v > bound && std::strong_order(v, smallest) < 0) {
            smallest = v;
        }
    }
    return smallest;
}

bool any_rate_above(std::span<const double> values, double bound) {
    return std::ranges::any_of(values, [&](double v) { return v > bound; });
}

bool any_rate_near(std::span<const double> values, double target) {
    return std::ranges::any_of(values, [&](double v) { return std::abs(v - target) < near_rate; });
}

}  // namespace tandra
