#include "render/generated/aurora_points/aurora_point_vertices.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {
namespace {

float placed(const std::array<float, 3>& row, const AuroraVertexPoint& point) {
    const float v = row[0] * point.x + row[1] * point.y + row[2];
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

std::vector<std::vector<AuroraVertex>> aurora_point_vertices(
    std::span<const AuroraVertexPoint> points, const AuroraPlacement& placement,
    std::span<const std::vector<uint32_t>> samplers) {
    std::vector<std::vector<AuroraVertex>> out(points.size());
    for (size_t i = 0; i < points.size() && i < samplers.size(); ++i) {
        const AuroraVertexPoint& point = points[i];
        const bool by_row_a = point.kind == 0 || point.kind == 2;
        const float first = by_row_a ? placed(placement[0], point) : point.own;
        const float second = by_row_a ? point.own : placed(placement[1], point);
        out[i].reserve(samplers[i].size());
        for (const uint32_t sampler : samplers[i]) {
            out[i].push_back({point.value, sampler, first, second, 0});
        }
    }
    return out;
}

}  // namespace tandra::render
