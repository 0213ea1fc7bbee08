#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/passes/shader_effects/effect_uniforms.h"

namespace tandra::render {
namespace {

std::vector<float> floats_of(const std::vector<uint8_t>& bytes) {
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

TEST(EffectClock, KeepsCountingThroughShortGapsAndRestartsAfterLongOnes) {
    std::map<Uuid, EffectClock> clocks;
    Uuid filter;
    filter.bytes[3] = 7;
    struct Row {
        int64_t now_ms;
        uint64_t frame;
        float seconds;
    };
    for (Row row : {Row{1000, 10, 0}, Row{1500, 11, 0.5f}, Row{2500, 13, 1.5f},
                    Row{4000, 17, 0}, Row{4250, 18, 0.25f},
                    // A renderer clock that went back: 0, not a negative time.
                    Row{3000, 19, 0}}) {
        SCOPED_TRACE(row.frame);
        EXPECT_FLOAT_EQ(effect_clock_seconds(clocks, filter, row.now_ms, row.frame), row.seconds);
    }
    EXPECT_EQ(clocks.at(filter).last_used, 19u);
    // Far-apart clocks do not overflow.
    std::map<Uuid, EffectClock> far{{filter, {INT64_MIN, 5}}};
    EXPECT_GT(effect_clock_seconds(far, filter, INT64_MAX, 6), 0);
}

TEST(EffectUniforms, HeaderSlotsAndTheSmallestBlock) {
    auto none = floats_of(effect_uniform_bytes(0, 0, 2.5f, 1, {0.1f, 0.2f, 0.9f, 0.8f}, {}));
    EXPECT_EQ(none, (std::vector<float>{1, 1, 1, 1, 2.5f, 0, 1, 0, 0.1f, 0.2f, 0.9f, 0.8f, 0, 0,
                                        0, 0}));
    const std::vector<std::array<float, 4>> slots = {{0.5f, 0, 0, 0}, {1, 0.2f, 0.3f, 1}};
    auto two = floats_of(effect_uniform_bytes(200, 100, 0, 2, {}, slots));
    ASSERT_EQ(two.size(), 20u);
    EXPECT_EQ((std::vector<float>(two.begin(), two.begin() + 4)),
              (std::vector<float>{200, 100, 0.005f, 0.01f}));
    EXPECT_EQ(two[6], 2);
    EXPECT_EQ((std::vector<float>(two.begin() + 12, two.end())),
              (std::vector<float>{0.5f, 0, 0, 0, 1, 0.2f, 0.3f, 1}));
}

}  // namespace
}  // namespace tandra::render
