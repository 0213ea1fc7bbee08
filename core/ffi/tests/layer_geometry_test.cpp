// Where the preview draws a moving or turned layer, asked through the C interface.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

std::string free_placement(const std::string& pos) {
    return R"({"kind":"free","transform":{"pos":)" + pos +
           R"(,"anchor":[0.0,0.0],"scale":[1.0,1.0],"rotation":0.0,"bounds":null}})";
}

std::string crop_json(int left) {
    return R"({"left":)" + std::to_string(left) + R"(,"top":0,"right":0,"bottom":0})";
}

// A layer moving over one second from 1000 ms, from the origin with no crop to (100, 200) with
// 100 pixels cut off its left.
std::string moving_item(const std::string& extra = "") {
    return R"({"id":"0192f3a0-7a5e-7000-8000-000000000011","scene_item_id":1,)"
           R"("content":{"kind":"source","source":"0192f3a0-7a5e-7000-8000-000000000012"},)"
           R"("label":null,"visible":true,"locked":false,"placement":)" +
           free_placement("[100.0,200.0]") + R"(,"crop":)" + crop_json(100) +
           R"(,"blend":"normal","pin_top":false)" + extra + "}";
}

std::string motion_member() {
    return R"(,"motion":{"from_placement":)" + free_placement("[0.0,0.0]") +
           R"(,"from_crop":)" + crop_json(0) +
           R"(,"started_ms":1000,"duration_ms":1000,"easing":{"curve":"linear","mode":"in"}})";
}

std::string geometry(const std::string& pos, int left) {
    return R"({"crop":)" + crop_json(left) + R"(,"placement":)" + free_placement(pos) + "}";
}

TEST(LayerGeometry, AMotionIsSampledAtTheMomentAsked) {
    const std::string item = moving_item(motion_member());
    struct Case {
        int64_t now;
        std::string answer;
    };
    const Case cases[] = {
        {500, geometry("[0.0,0.0]", 0)},        // before the start: where it starts
        {1000, geometry("[0.0,0.0]", 0)},
        {1500, geometry("[50.0,100.0]", 50)},   // half way
        {2000, geometry("[100.0,200.0]", 100)}, // run out: its own
        {9000, geometry("[100.0,200.0]", 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(take(core_item_motion_sample(item.c_str(), c.now)), c.answer);
    }
}

TEST(LayerGeometry, AnItemWithoutMotionAnswersItsOwnPlacementAndCrop) {
    EXPECT_EQ(take(core_item_motion_sample(moving_item().c_str(), 1500)),
              geometry("[100.0,200.0]", 100));
}

TEST(LayerGeometry, ATextThatIsNoItemAnswersNull) {
    const char* cases[] = {nullptr, "\xff", "{", "{}", "[1,2]", R"({"id":"x"})"};
    for (const char* text : cases) {
        SCOPED_TRACE(text == nullptr ? "null" : text);
        EXPECT_EQ(core_item_motion_sample(text, 0), nullptr);
    }
}

using Matrix = std::array<double, 9>;
constexpr double corners[8] = {0, 0, 100, 0, 100, 100, 0, 100};

int turn(double fov, const double* points, uint64_t count, double* out, double yaw = 30) {
    return core_item_three_d_transform(yaw, 0, 0, fov, 0, 50, 50, points, count, out);
}

TEST(LayerGeometry, ATurnIsWrittenOnlyWhenItsArgumentsHold) {
    constexpr double huge = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        const double* points;
        uint64_t count;
        double yaw;
        bool out;
        int answer;
    };
    const Case cases[] = {
        {"four corners", corners, 4, 30, true, 1},
        {"no corners at all", nullptr, 0, 30, true, 1},
        {"no out", corners, 4, 30, false, 0},
        {"null corners with a count", nullptr, 4, 30, true, 0},
        {"a count no buffer can hold", corners, UINT64_MAX, 30, true, 0},
        {"a count past addressable memory", corners, uint64_t{1} << 60, 30, true, 0},
        {"a turn that is not a number", corners, 4, huge, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix out;
        out.fill(-7);
        EXPECT_EQ(turn(45, c.points, c.count, c.out ? out.data() : nullptr, c.yaw), c.answer);
        if (c.answer == 0) {
            for (double h : out) {
                EXPECT_EQ(h, -7);  // left untouched
            }
        } else {
            for (double h : out) {
                EXPECT_TRUE(std::isfinite(h));
            }
        }
    }
}

TEST(LayerGeometry, TheFieldOfViewIsHeldBetweenOneAnd170Degrees) {
    const auto matrix = [](double fov) {
        Matrix out{};
        EXPECT_EQ(turn(fov, corners, 4, out.data()), 1);
        return out;
    };
    EXPECT_EQ(matrix(0), matrix(1));
    EXPECT_EQ(matrix(-30), matrix(1));
    EXPECT_EQ(matrix(200), matrix(170));
    EXPECT_NE(matrix(45), matrix(170));
}

TEST(LayerGeometry, AYawForeshortensTheLayer) {
    Matrix out{};
    ASSERT_EQ(turn(45, corners, 4, out.data()), 1);
    // The left and right edges of a layer turned about its vertical centre line come out at
    // different heights: the near one taller than the far one.
    const auto y_at = [&](double x, double y) {
        return (out[3] * x + out[4] * y + out[5]) / (out[6] * x + out[7] * y + out[8]);
    };
    const double left = y_at(0, 100) - y_at(0, 0);
    const double right = y_at(100, 100) - y_at(100, 0);
    EXPECT_NE(left, right);
}

}  // namespace
}  // namespace tandra
