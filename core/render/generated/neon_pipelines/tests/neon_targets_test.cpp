#include "render/generated/neon_pipelines/neon_targets.h"

#include <gtest/gtest.h>

#include <string>

#include "gpu/tests/gpu_testing.h"
#include "render/generated/neon_pipelines/neon_pipelines.h"

namespace tandra::render {
namespace {

bool notice_names(const GpuHealth& health, const std::string& label) {
    for (const std::string& notice : health.notices()) {
        if (notice.find(label) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A glow target the checked creation refuses still comes, made directly, and tells the renderer
// it ran out of room; one it makes leaves the flag as it was.
TEST(NeonTargets, ARefusedGlowTargetIsMadeDirectlyAndSetsTheOutOfRoomFlag) {
    struct Case {
        const char* name;
        TextureLimits limits;
        uint32_t width, height;
        bool refused;
    };
    TextureLimits failing;
    failing.failing_label = "neon sign halo";
    TextureLimits small_budget;
    small_budget.budget_bytes = 1024;  // 40 x 20 half-float texels need 6400 bytes
    TextureLimits small_side;
    small_side.max_texture_side = 16;
    const Case cases[] = {
        {"made", {}, 40, 20, false},
        {"a side of 0 is made as 1", {}, 0, 20, false},
        {"refused by the card", failing, 40, 20, true},
        {"over the memory budget", small_budget, 40, 20, true},
        {"wider than the largest side", small_side, 40, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GpuHealth health([](std::string_view) {});
        bool out_of_room = false;
        auto made =
            make_neon_target({gpu::testing::shared_device(), health, c.limits, &out_of_room},
                             c.width, c.height, "neon sign halo");
        ASSERT_TRUE(made.has_value()) << made.error().message;
        ASSERT_TRUE(*made && (*made)->texture && (*made)->view);
        EXPECT_EQ((*made)->spec.width, std::max(c.width, 1u));
        EXPECT_EQ((*made)->spec.height, c.height);
        EXPECT_EQ((*made)->spec.format, neon_light_format);
        EXPECT_EQ((*made)->spec.label, "neon sign halo");
        EXPECT_EQ(out_of_room, c.refused);
        EXPECT_EQ(notice_names(health, "neon sign halo"), c.refused)
            << "a refusal is told like any other texture's";
    }
}

}  // namespace
}  // namespace tandra::render
