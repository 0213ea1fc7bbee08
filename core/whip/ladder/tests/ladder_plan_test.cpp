#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "whip/ladder/ladder_plan.h"

namespace tandra::whip {
namespace {

struct PlanCase {
    uint32_t width, height, fps;
    EncoderCapacity capacity;
    uint64_t allowed;
    std::string line;
};

TEST(PlanLadder, LogLinesTable) {
    const std::vector<PlanCase> cases{
        {1920,
         1080,
         60,
         {.cpu_percent = 20,
          .max_sessions = 5,
          .sessions_in_use = 1,
          .output_width = 1920,
          .output_height = 1080,
          .kind = EncoderKind::Nvenc},
         2,
         "ladder wants 2, allowed 2: 1920x1080@60 1280x720@30 (encoder NVENC, cpu 20%: load "
         "ceiling 3, sessions 5 less 1 in use: 4, pixel budget 4.00u -> 4.00u for the optional "
         "rungs, used 0.22u, top rung 1.00u not charged: 2 fit)"},
        {2560,
         1440,
         60,
         {.cpu_percent = 75, .kind = EncoderKind::Software},
         2,
         "ladder wants 3, allowed 2: 2560x1440@60 1920x1080@30 (encoder software, cpu 75%: load "
         "ceiling 2)"},
        {1920,
         1080,
         60,
         {.cpu_percent = 90, .kind = EncoderKind::Software},
         1,
         "ladder wants 2, allowed 1: 1920x1080@60 (encoder software, cpu 90%: load ceiling 1)"},
        // More sessions in use than the maximum still leaves one.
        {1920,
         1080,
         60,
         {.cpu_percent = 10, .max_sessions = 5, .sessions_in_use = 7, .kind = EncoderKind::Nvenc},
         1,
         "ladder wants 2, allowed 1: 1920x1080@60 (encoder NVENC, cpu 10%: load ceiling 3, "
         "sessions 5 less 7 in use: 1, pixel budget 4.00u -> 4.00u for the optional rungs, used "
         "0.22u, top rung 1.00u not charged: 2 fit)"},
        {2560,
         1440,
         60,
         {.cpu_percent = 90, .max_sessions = 4, .kind = EncoderKind::Amf},
         1,
         "ladder wants 3, allowed 1: 2560x1440@60 (encoder AMF, cpu 90%: load ceiling 1, "
         "sessions 4 less 0 in use: 4, pixel budget 3.00u -> 1.50u for the optional rungs, used "
         "0.72u, top rung 1.78u not charged: 3 fit)"},
        {3840,
         2160,
         60,
         {.cpu_percent = 30,
          .output_width = 7680,
          .output_height = 4320,
          .kind = EncoderKind::VideoToolbox,
          .apple = AppleSiliconClass::Pro},
         1,
         "ladder wants 3, allowed 1: 3840x2160@60 (encoder VideoToolbox, Apple silicon Pro, cpu "
         "30%: load ceiling 3, pixel budget 3.00u less 3.60u to scale -> 0.50u for the optional "
         "rungs, used 0.00u, top rung 4.00u not charged: 1 fit)"},
        {2560,
         1440,
         60,
         {.cpu_percent = 70,
          .max_sessions = 3,
          .output_width = 3840,
          .output_height = 2160,
          .kind = EncoderKind::Qsv},
         2,
         "ladder wants 3, allowed 2: 2560x1440@60 1920x1080@30 (encoder Quick Sync, cpu 70%: "
         "load ceiling 2, sessions 3 less 0 in use: 3, pixel budget 3.00u less 0.67u to scale "
         "-> 1.63u for the optional rungs, used 0.72u, top rung 1.78u not charged: 3 fit)"},
        // Software at low load allows more rungs than it wants: nothing is cut.
        {1920,
         1080,
         30,
         {.cpu_percent = 5, .kind = EncoderKind::Software},
         3,
         "ladder wants 2, allowed 3: 1920x1080@30 1280x720@30 (encoder software, cpu 5%: load "
         "ceiling 3)"},
    };
    for (const PlanCase& c : cases) {
        const LadderPlan plan = plan_ladder(c.width, c.height, c.fps, c.capacity);
        EXPECT_EQ(plan.allowed, c.allowed) << c.line;
        EXPECT_EQ(describe_ladder(plan, c.capacity), c.line);
    }
}

TEST(PlanLadder, KeptRungsAndTheFieldsOfThePlan) {
    const EncoderCapacity nvenc{
        .cpu_percent = 20, .max_sessions = 5, .sessions_in_use = 1, .kind = EncoderKind::Nvenc};
    LadderPlan plan = plan_ladder(2560, 1440, 60, nvenc);
    EXPECT_EQ(plan.wants, 3u);
    EXPECT_EQ(plan.allowed, 3u);
    EXPECT_EQ(plan.load_ceiling, 3u);
    EXPECT_EQ(plan.free_sessions, 4u);
    ASSERT_TRUE(plan.budget.has_value());
    EXPECT_EQ(plan.budget->fit, 3u);
    EXPECT_EQ(plan.rungs,
              (std::vector<Rung>{
                  {2560, 1440, 60, 10000}, {1920, 1080, 30, 4500}, {1280, 720, 30, 2500}}));
    // No session limit: no free sessions, the ceiling alone.
    plan = plan_ladder(2560, 1440, 60, {.cpu_percent = 70, .kind = EncoderKind::Qsv});
    EXPECT_FALSE(plan.free_sessions.has_value());
    EXPECT_EQ(plan.allowed, 2u);
    EXPECT_EQ(plan.rungs.size(), 2u);
    // Software carries neither.
    plan = plan_ladder(1920, 1080, 60, {.max_sessions = 3, .kind = EncoderKind::Software});
    EXPECT_FALSE(plan.free_sessions.has_value());
    EXPECT_FALSE(plan.budget.has_value());
}

}  // namespace
}  // namespace tandra::whip
