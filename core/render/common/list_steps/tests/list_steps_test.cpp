#include "render/common/list_steps/list_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace tandra::render {
namespace {

std::vector<float> floats_of(const std::vector<uint8_t>& bytes) {
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);  // this machine is little-endian
    return out;
}

TEST(ListSteps, TransitionUniformsCarryTheProgressInTheSecondSlot) {
    const std::vector<UniformSlot> params{{1, 2, 3, 4}};
    const auto frames =
        transition_progress_uniforms(std::vector<float>{0.25f, 1}, 200, 100, 7, params);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(floats_of(frames[0]), (std::vector<float>{200, 100, 0.005f, 0.01f, 0, 0.25f, 0, 7, 0,
                                                        0, 1, 1, 1, 2, 3, 4}));
    EXPECT_EQ(floats_of(frames[1])[5], 1.0f);
    // No parameters: one slot of zeros.
    const auto bare = transition_uniform_bytes(2, 2, 0.5f, 0, {});
    EXPECT_EQ(bare.size(), 64u);
    EXPECT_EQ(floats_of(bare)[12], 0.0f);
    EXPECT_EQ(bare[0x14], 0x00);  // 0.5 = 0x3F000000, little-endian: 00 00 00 3F
    EXPECT_EQ(bare[0x17], 0x3F);
}

TEST(ListSteps, PathsCornersPositionsAndWeights) {
    EXPECT_EQ(clip_file_paths("/clips", std::vector<std::string>{"a.mp4", "b c.mov"}),
              (std::vector<std::string>{"/clips/a.mp4", "/clips/b c.mov"}));
    EXPECT_EQ(clip_file_paths("/clips/", std::vector<std::string>{"a.mp4"})[0], "/clips/a.mp4");

    ColumnTransform t;
    t.first = {2, 0};    // a, d
    t.second = {1, 3};   // b, e
    t.third = {10, 20};  // c, f
    const std::vector<std::array<Corner, 4>> quads{{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}};
    const auto moved = quad_corners_transformed(quads, t);
    EXPECT_EQ(moved[0][0], (Corner{10, 20}));
    EXPECT_EQ(moved[0][1], (Corner{12, 20}));
    EXPECT_EQ(moved[0][2], (Corner{13, 23}));
    EXPECT_EQ(moved[0][3], (Corner{11, 23}));

    EXPECT_EQ(present_sample_positions(0, 2, 0, 1, 0, 65536), (std::vector<int32_t>{0, 65536}));
    EXPECT_EQ(present_sample_positions(0, 1, NAN, 1, 0, 65536), (std::vector<int32_t>{-32768}));
    EXPECT_TRUE(present_sample_positions(3, 3, 0, 1, 0, 1).empty());

    const auto w = falloff_weights(std::vector<double>{1, 2, 3}, 2, 1);
    EXPECT_DOUBLE_EQ(w[0], std::exp(1.0));
    EXPECT_DOUBLE_EQ(w[1], 1.0);
    const auto sharp = falloff_weights(std::vector<double>{1, 3}, 2, 0);  // 1e-6 wide
    EXPECT_TRUE(std::isinf(sharp[0]));
    EXPECT_EQ(sharp[1], 0.0);
}

}  // namespace
}  // namespace tandra::render
