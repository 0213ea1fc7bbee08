#include "render/generated/aurora_points/aurora_point_vertices.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tandra::render {
namespace {

TEST(AuroraPointVertices, EachSamplerEntryOfAPointIsOneRecordPlacedByItsKindsRow) {
    // Row A: 2x + 0.1; row B: 0.5y + 0.25.
    const AuroraPlacement placement{{{2, 0, 0.1f}, {0, 0.5f, 0.25f}}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct VertexCase {
        const char* name;
        AuroraVertexPoint point;
        std::vector<uint32_t> samplers;
        float first, second;
    };
    const VertexCase cases[] = {
        {"kind 0: placed by row A, then its own value", {0, 7, 0.3f, 0.2f, 0.9f}, {4}, 0.5f, 0.3f},
        {"kind 2 as kind 0", {2, 7, 0.3f, 0.2f, 0.9f}, {4}, 0.5f, 0.3f},
        {"kind 1: its own value, then placed by row B", {1, 7, 0.3f, 0.2f, 0.9f}, {4}, 0.3f, 0.7f},
        {"kind 3 as kind 1", {3, 7, 0.3f, 0.2f, 0.9f}, {4}, 0.3f, 0.7f},
        {"kind 4 as kind 1", {4, 7, 0.3f, 0.2f, 0.9f}, {4}, 0.3f, 0.7f},
        {"placed past 1 is held at 1", {0, 7, 0.3f, 0.8f, 0}, {4}, 1, 0.3f},
        {"placed below 0 is held at 0", {1, 7, 0.3f, 0, -2}, {4}, 0.3f, 0},
        {"a placement that is not a number counts as 0", {0, 7, 0.3f, nan, 0}, {4}, 0, 0.3f},
        {"the own value is kept as it is", {0, 7, 1.5f, 0.2f, 0}, {4}, 0.5f, 1.5f},
        {"three entries: three records alike but for the entry",
         {1, 9, 0.1f, 0, 1},
         {1, 2, 3},
         0.1f,
         0.75f},
        {"no entries: no records", {0, 9, 0.1f, 0, 0}, {}, 0, 0},
    };
    for (const VertexCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AuroraVertexPoint> points{c.point};
        const std::vector<std::vector<uint32_t>> samplers{c.samplers};
        const auto vertices = aurora_point_vertices(points, placement, samplers);
        ASSERT_EQ(vertices.size(), 1u);
        std::vector<AuroraVertex> expected;
        for (const uint32_t sampler : c.samplers) {
            expected.push_back({c.point.value, sampler, c.first, c.second, 0});
        }
        ASSERT_EQ(vertices[0].size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(vertices[0][i].value, expected[i].value);
            EXPECT_EQ(vertices[0][i].sampler, expected[i].sampler);
            EXPECT_FLOAT_EQ(vertices[0][i].first, expected[i].first);
            EXPECT_FLOAT_EQ(vertices[0][i].second, expected[i].second);
            EXPECT_EQ(vertices[0][i].unused, 0u);
        }
    }
}

TEST(AuroraPointVertices, APointWithoutASamplerListHasNoRecords) {
    const std::vector<AuroraVertexPoint> points{{0, 1, 0, 0, 0}, {1, 2, 0, 0, 0}};
    const std::vector<std::vector<uint32_t>> samplers{{5}};
    const auto vertices = aurora_point_vertices(points, AuroraPlacement{}, samplers);
    ASSERT_EQ(vertices.size(), 2u);
    ASSERT_EQ(vertices[0].size(), 1u);
    EXPECT_EQ(vertices[0][0].value, 1u);
    EXPECT_TRUE(vertices[1].empty());
}

}  // namespace
}  // namespace tandra::render
