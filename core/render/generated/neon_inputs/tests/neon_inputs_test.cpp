#include "render/generated/neon_inputs/neon_inputs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tandra::render {
namespace {

float float_at(const std::vector<uint8_t>& bytes, size_t index) {
    float value = 0;
    std::memcpy(&value, bytes.data() + index * 4, 4);  // this machine is little-endian
    return value;
}

TEST(NeonInputs, GlowPicturesAreHalvedAndQuarteredRoundingUp) {
    EXPECT_EQ(neon_glow_sizes(100, 50, 20), (NeonGlowSizes{140, 90, 70, 45, 35, 23, 20}));
    EXPECT_EQ(neon_glow_sizes(1, 1, 0), (NeonGlowSizes{1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(neon_glow_sizes(UINT32_MAX, 0, 1).full_width, UINT32_MAX);
}

TEST(NeonInputs, PassBlocksFollowTheGlowSize) {
    const NeonGlowSizes sizes = neon_glow_sizes(100, 50, 20);
    const auto blocks = neon_pass_params({}, sizes, 4, {});
    EXPECT_NEAR(blocks[1][0][0], 2.333f, 1e-3);
    EXPECT_EQ(blocks[1][0][1], 7);
    EXPECT_EQ(blocks[1][0][2], 1);
    EXPECT_EQ(blocks[2][0][3], 1);  // down
    EXPECT_NEAR(blocks[3][0][0], 2.692f, 1e-3);
    EXPECT_EQ(blocks[3][0][1], 9);
    EXPECT_EQ(blocks[3][1], (std::array<float, 4>{35, 23, 0, 0}));
    EXPECT_NEAR(blocks[5][2][3], 2.567f, 1e-3);
    EXPECT_NEAR(blocks[5][3][0], 0.55f * 4.308f, 1e-3);
    EXPECT_EQ(blocks[0][0], (std::array<float, 4>{140, 90, 20, 0}));
    EXPECT_EQ(blocks[5][2][0], 0.7f);
    EXPECT_EQ(blocks[5][2][1], 0.12f);
    EXPECT_EQ(blocks[5][2][2], 0.8f);
    EXPECT_EQ(blocks[5][0][3], 0);

    NeonSignLook big;
    big.glow_size = 300;
    const auto wide = neon_pass_params(big, sizes, 0.5f, {1, {0.1f, 0.2f, 0.3f, 1}});
    EXPECT_EQ(wide[1][0][0], 25);
    EXPECT_EQ(wide[1][0][1], 24);
    EXPECT_EQ(wide[1][0][2], 3.125f);
    EXPECT_EQ(wide[5][2][3], 10);  // capped
    EXPECT_NEAR(wide[3][0][0], 28.85f, 1e-2);
    EXPECT_NEAR(wide[3][0][2], 3.625f, 1e-6);
    EXPECT_EQ(wide[5][3][0], 13.2f);
    EXPECT_EQ(wide[5][0][3], 1);
    EXPECT_EQ(wide[5][4], (std::array<float, 4>{0.1f, 0.2f, 0.3f, 1}));
    // A stroke below 1 counts as 1: the same blocks as at 1.
    EXPECT_EQ(neon_pass_params(big, sizes, 0.5f, {}), neon_pass_params(big, sizes, 1, {}));
    // A box of another tag is on but has no colour.
    EXPECT_EQ(neon_pass_params({}, sizes, 4, {2, {1, 1, 1, 1}})[5][4],
              (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(neon_pass_bytes(blocks).size(), 480u);
    EXPECT_EQ(float_at(neon_pass_bytes(blocks), 20 * 5 + 14), blocks[5][3][2]);
}

TEST(NeonInputs, TablesHoldAtMost256Letters) {
    const std::vector<float> many(300, 0.5f);
    const auto levels = neon_levels_table(many);
    EXPECT_EQ(levels.size(), 1024u);
    EXPECT_EQ(float_at(levels, 255), 0.5f);
    const auto three = neon_levels_table(std::vector<float>{2, -1, 0.25f});
    EXPECT_EQ(float_at(three, 0), 1.0f);
    EXPECT_EQ(float_at(three, 1), 0.0f);
    EXPECT_EQ(float_at(three, 2), 0.25f);
    EXPECT_EQ(float_at(three, 3), 0.0f);

    const std::vector<std::array<float, 4>> tint{{1.2f, 0.5f, -0.1f, 2}};
    const auto tints = neon_tints_table(tint);
    EXPECT_EQ(tints.size(), 4096u);
    EXPECT_EQ(float_at(tints, 0), 1.0f);
    EXPECT_NEAR(float_at(tints, 1), 0.214f, 1e-3);
    EXPECT_EQ(float_at(tints, 2), 0.0f);
    EXPECT_EQ(float_at(tints, 3), 1.0f);
}

TEST(NeonInputs, FingerprintsOverWholeValues) {
    EXPECT_EQ(neon_levels_fingerprint({}), 0xcbf29ce484222325ull);
    // The tint's values are 256, 128, 0, 256.
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint64_t q : {256ull, 128ull, 0ull, 256ull}) {
        h = (h ^ q) * 0x100000001b3ull;
    }
    const std::vector<std::array<float, 4>> tint{{1.2f, 0.5f, -0.1f, 2}};
    EXPECT_EQ(neon_tints_fingerprint(tint), h ^ 1);
    const std::vector<float> a{0.5f}, b{0.5004f}, c{0.6f};
    EXPECT_EQ(neon_levels_fingerprint(a), neon_levels_fingerprint(b));  // both 512
    EXPECT_NE(neon_levels_fingerprint(a), neon_levels_fingerprint(c));
}

}  // namespace
}  // namespace tandra::render
