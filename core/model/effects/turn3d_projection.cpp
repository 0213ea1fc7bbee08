#include "model/effects/turn3d_projection.h"

#include <cmath>
#include <limits>

namespace tandra {

std::optional<TurnMatrix> turn3d_projection(const Turn3d& turn, std::pair<double, double> centre,
                                            std::span<const std::pair<double, double>> corners) {
    constexpr double radians_per_degree = 0.017453292519943295;
    const auto [cx, cy] = centre;

    // fmax, so that a field of view that is not a number is taken as the narrowest one rather
    // than making the whole matrix unusable.
    const double fov = std::fmin(std::fmax(turn.fov, 1.0), 170.0);
    // The distance at which a picture one unit tall fills the field of view.
    const double focal = 0.5 / std::tan(fov * radians_per_degree / 2);

    const double s_yaw = std::sin(turn.yaw * radians_per_degree);
    const double c_yaw = std::cos(turn.yaw * radians_per_degree);
    const double s_pitch = std::sin(turn.pitch * radians_per_degree);
    const double c_pitch = std::cos(turn.pitch * radians_per_degree);
    const double s_roll = std::sin(turn.roll * radians_per_degree);
    const double c_roll = std::cos(turn.roll * radians_per_degree);

    // A point at (du, dv) from the centre turns to X = a·du + b·dv, Y = c·du + d·dv,
    // Z = e·du + f·dv, Z growing away from the camera.
    const double a = c_yaw * c_roll + s_yaw * s_pitch * s_roll;
    const double b = -c_pitch * s_roll;
    const double c = c_yaw * s_roll - s_yaw * s_pitch * c_roll;
    const double d = c_pitch * c_roll;
    const double e = -s_yaw * c_pitch;
    const double f = -s_pitch;

    // No corner may come nearer to the camera than a twentieth of the focal length (none ever
    // passes behind it); a corner whose Z is not a number is passed over.
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto& [x, y] : corners) {
        const double z = e * (x - cx) + f * (y - cy);
        if (z < nearest) {
            nearest = z;
        }
    }
    double depth = turn.depth;
    const double closest = 0.05 * focal;
    if (std::isfinite(nearest) && focal + depth + nearest < closest) {
        depth = closest - focal - nearest;
    }
    const double distance = focal + depth;

    const double g0 = e / focal;
    const double g1 = f / focal;
    const double w = distance / focal - g0 * cx - g1 * cy;
    const TurnMatrix h{
        a + g0 * cx, b + g1 * cx, cx * w - a * cx - b * cy,  //
        c + g0 * cy, d + g1 * cy, cy * w - c * cx - d * cy,  //
        g0,          g1,          w,
    };
    for (double v : h) {
        if (!std::isfinite(v)) {
            return std::nullopt;
        }
    }
    return h;
}

}  // namespace tandra
