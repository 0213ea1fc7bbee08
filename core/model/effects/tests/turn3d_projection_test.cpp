// The projective matrix of a layer's 3-D turn: the flat layer, the camera's distance and field
// of view, the guard that keeps every corner in front of the camera, and turns that cannot be
// projected.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "model/effects/turn3d_projection.h"

namespace tandra {
namespace {

using Point = std::pair<double, double>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double focal_at_45 = 1.2071067811865475;

// Where the matrix takes a point, and the divisor w it takes it with.
struct Mapped {
    double x, y, w;
};
Mapped apply(const TurnMatrix& h, Point p) {
    const double w = h[6] * p.first + h[7] * p.second + h[8];
    return {(h[0] * p.first + h[1] * p.second + h[2]) / w,
            (h[3] * p.first + h[4] * p.second + h[5]) / w, w};
}

const std::vector<Point> unit_layer = {{0, 0}, {1.777, 0}, {1.777, 1}, {0, 1}};

TEST(Turn3dProjection, AFlatLayerMapsToItself) {
    for (const Point& centre : {Point{0, 0}, Point{0.888, 0.5}, Point{-40, 1e6}}) {
        const auto h = turn3d_projection(Turn3d{}, centre, unit_layer);
        ASSERT_TRUE(h);
        // Signed zeros compare equal to 0.
        EXPECT_EQ(*h, (TurnMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    }
}

TEST(Turn3dProjection, DepthDrawsTheLayerTowardsItsCentre) {
    const auto h = turn3d_projection(Turn3d{.depth = focal_at_45}, {3, -2}, unit_layer);
    ASSERT_TRUE(h);
    EXPECT_EQ(*h, (TurnMatrix{1, 0, 3, 0, 1, -2, 0, 0, 2}));
    const Mapped corner = apply(*h, {1, 0});
    EXPECT_EQ(corner.x, 2);
    EXPECT_EQ(corner.y, -1);
}

TEST(Turn3dProjection, FieldOfViewIsKeptFromOneTo170Degrees) {
    const auto h22 = [](double fov) {
        return turn3d_projection(Turn3d{.fov = fov, .depth = 1}, {0, 0}, {})->at(8);
    };
    EXPECT_EQ(h22(45), (focal_at_45 + 1) / focal_at_45);
    EXPECT_EQ(h22(0), h22(1));
    EXPECT_EQ(h22(-90), h22(1));
    EXPECT_EQ(h22(200), h22(170));
    EXPECT_NE(h22(169), h22(170));
    EXPECT_NE(h22(2), h22(1));
}

// A field of view that is not a number is the narrowest one, not a layer that cannot be drawn.
TEST(Turn3dProjection, FieldOfViewThatIsNotANumberIsTakenAsOneDegree) {
    const Turn3d turned{.yaw = 30, .pitch = -10, .fov = nan, .depth = 0.5};
    Turn3d narrowest = turned;
    narrowest.fov = 1;
    const auto h = turn3d_projection(turned, {0.888, 0.5}, unit_layer);
    ASSERT_TRUE(h);
    EXPECT_EQ(*h, *turn3d_projection(narrowest, {0.888, 0.5}, unit_layer));
}

TEST(Turn3dProjection, YawTurnsTheFarEdgeSmaller) {
    const auto h = turn3d_projection(Turn3d{.yaw = 30}, {0.888, 0.5}, unit_layer);
    ASSERT_TRUE(h);
    const Point expected[] = {
        {0.3258, 0.1345}, {2.1066, -0.2914}, {2.1066, 1.2914}, {0.3258, 0.8655}};
    for (size_t i = 0; i < unit_layer.size(); ++i) {
        SCOPED_TRACE(i);
        const Mapped m = apply(*h, unit_layer[i]);
        EXPECT_NEAR(m.x, expected[i].first, 5e-5);
        EXPECT_NEAR(m.y, expected[i].second, 5e-5);
    }
}

TEST(Turn3dProjection, NoCornerComesNearerThanATwentiethOfTheFocalLength) {
    const std::vector<Point> wide = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    const auto h = turn3d_projection(Turn3d{.yaw = 89}, {0, 0}, wide);
    ASSERT_TRUE(h);
    double nearest = std::numeric_limits<double>::infinity();
    for (const Point& p : wide) {
        nearest = std::fmin(nearest, apply(*h, p).w);
    }
    // w is the corner's distance in focal lengths.
    EXPECT_NEAR(nearest, 0.05, 1e-12);

    // Without corners there is nothing to guard: the camera keeps its distance.
    const auto unguarded = turn3d_projection(Turn3d{.yaw = 89}, {0, 0}, {});
    ASSERT_TRUE(unguarded);
    EXPECT_EQ(unguarded->at(8), 1);
    EXPECT_GT(h->at(8), 1);

    // A corner that is not a number is passed over.
    std::vector<Point> with_nan = wide;
    with_nan.push_back({nan, 0});
    EXPECT_EQ(turn3d_projection(Turn3d{.yaw = 89}, {0, 0}, with_nan), h);
}

TEST(Turn3dProjection, ATurnThatCannotBeProjectedGivesNone) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(turn3d_projection(Turn3d{.yaw = nan}, {0, 0}, unit_layer), std::nullopt);
    EXPECT_EQ(turn3d_projection(Turn3d{.roll = inf}, {0, 0}, unit_layer), std::nullopt);
    EXPECT_EQ(turn3d_projection(Turn3d{.depth = nan}, {0, 0}, unit_layer), std::nullopt);
    EXPECT_EQ(turn3d_projection(Turn3d{}, {nan, 0}, unit_layer), std::nullopt);
    EXPECT_EQ(turn3d_projection(Turn3d{.depth = inf}, {0, 0}, {}), std::nullopt);
}

}  // namespace
}  // namespace tandra
