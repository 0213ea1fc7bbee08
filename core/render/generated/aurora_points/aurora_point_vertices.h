#pragma once
// The vertex records of the aurora's points: one record per entry of the point's sampler list,
// each carrying the point's 64-bit value, the entry's 32-bit value and two attributes, one the
// point's own value and the other where the layer's placement puts the point along one axis.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tandra::render {

struct AuroraVertexPoint {
    uint32_t kind = 0;  // 0 and 2 place by row A of the placement, every other kind by row B
    uint64_t value = 0;
    float own = 0;       // the point's own attribute
    float x = 0, y = 0;  // its position
};

// Rows A and B of the layer's 2 x 3 placement transform, each (x factor, y factor, offset).
using AuroraPlacement = std::array<std::array<float, 3>, 2>;

// 24 bytes as the vertex buffer holds them; the last four are zero.
struct AuroraVertex {
    uint64_t value = 0;
    uint32_t sampler = 0;
    float first = 0;
    float second = 0;
    uint32_t unused = 0;
    friend bool operator==(const AuroraVertex&, const AuroraVertex&) = default;
};
static_assert(sizeof(AuroraVertex) == 24);

// For each point, in order, the records of its entries of `samplers` (the list at the point's
// index; a point past the end of `samplers` has none). Kinds 0 and 2: first = clamp(row A ·
// position + offset A, 0, 1), second = the point's own value; other kinds: first = its own
// value, second = clamp(row B · position + offset B, 0, 1). A placed value that is not a
// number (a position or a placement that is not) counts as 0.
std::vector<std::vector<AuroraVertex>> aurora_point_vertices(
    std::span<const AuroraVertexPoint> points, const AuroraPlacement& placement,
    std::span<const std::vector<uint32_t>> samplers);

}  // namespace tandra::render
