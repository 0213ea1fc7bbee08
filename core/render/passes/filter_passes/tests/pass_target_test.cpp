#include <gtest/gtest.h>

#include <string>

#include "render/passes/filter_passes/pass_target.h"
#include "render/passes/filter_passes/tests/pass_testing.h"

namespace tandra::render {
namespace {

TEST(PassTarget, LimitFollowsTheCardAndTheCap) {
    struct Row {
        const char* name;
        uint32_t device_side;
        std::optional<uint32_t> cap;
        uint32_t want;
    };
    const Row rows[] = {
        {"the card's side without a cap", 8192, std::nullopt, 8192},
        {"a cap of 4 is raised to 16", 8192, 4, 16},
        {"a cap above the card's side gives the card's", 8192, 100000, 8192},
        {"a cap inside the range", 8192, 2000, 2000},
        {"a card larger than the pass side limit", 32768, std::nullopt, 16384},
        {"a cap on such a card", 32768, 20000, 16384},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TextureLimits limits;
        limits.max_texture_side = row.cap;
        EXPECT_EQ(pass_target_limit(row.device_side, limits), row.want);
    }
}

TEST(PassTarget, SizeIsClampedToOneAndTheLimit) {
    struct Row {
        uint32_t width, height, limit;
        PassSize want;
    };
    const Row rows[] = {
        {0, 0, 8192, {1, 1}},
        {10000, 10, 8192, {8192, 10}},
        {5, 70000, 16384, {5, 16384}},
        {640, 360, 8192, {640, 360}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        EXPECT_EQ(pass_target_size(row.width, row.height, row.limit), row.want);
    }
}

TEST(PassTarget, IsMadeAtTheClampedSizeAndCounted) {
    testing::PassFixture f;
    GpuPicture none = make_pass_target(f.passes, 0, 0, "filter pass");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->spec.width, 1u);
    EXPECT_EQ(none->spec.height, 1u);
    GpuPicture made = make_pass_target(f.passes, 5, 3, "scaled");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->spec.width, 5u);
    EXPECT_EQ(made->spec.height, 3u);
    EXPECT_EQ(made->spec.label, "scaled");
    EXPECT_EQ(made->spec.format, static_cast<uint32_t>(WGPUTextureFormat_RGBA8UnormSrgb));
    EXPECT_EQ(made->spec.usage, WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding |
                                    WGPUTextureUsage_RenderAttachment);
    EXPECT_EQ(f.passes.targets_made, 2u);
    EXPECT_FALSE(f.passes.out_of_room);
}

TEST(PassTarget, ARefusedTargetIsOneByOneAndSetsTheOutOfRoomFlag) {
    struct Row {
        const char* name;
        TextureLimits limits;
    };
    TextureLimits refused;
    refused.failing_label = "filter pass";
    TextureLimits over_budget;
    over_budget.budget_bytes = 100;
    const Row rows[] = {{"refused by the card", refused}, {"over the memory budget", over_budget}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::PassFixture f;
        f.road.limits = row.limits;
        GpuPicture made = make_pass_target(f.passes, 64, 32, "filter pass");
        ASSERT_TRUE(made);
        EXPECT_EQ(made->spec.width, 1u);
        EXPECT_EQ(made->spec.height, 1u);
        EXPECT_EQ(made->spec.label, "filter pass");
        EXPECT_TRUE(f.passes.out_of_room);
        EXPECT_FALSE(f.health.notices().empty()) << "the shortage reaches the health record";
        // Drawing into it still works.
        auto group = texture_bind_group(f.passes, made.get());
        EXPECT_TRUE(group);
    }
}

}  // namespace
}  // namespace tandra::render
