#include "output/output_plan.h"

#include <gtest/gtest.h>

namespace tandra::output {
namespace {

constexpr RecordedCanvas canvas{1920, 1080, 60000, 1001};

TEST(RecordingPlan, TakesTheCanvasWhereTheSettingsLeaveItOpen) {
    const struct {
        RecordingSettings settings;
        OutputPlan plan;
    } cases[] = {
        {{}, {std::nullopt, 1920, 1080, 60000, 1001, 0, {}, {}}},
        {{std::string(""), 0, 0, 0, 0, 6000, {0, 2}},
         {std::nullopt, 1920, 1080, 60000, 1001, 6000, {0, 2}, {}}},
        {{std::string("h264_qsv"), 1280, 720, 30, 1, 2500, {1}},
         {std::string("h264_qsv"), 1280, 720, 30, 1, 2500, {1}, {}}},
        // half a size or half a rate is no size or rate of its own
        {{std::nullopt, 1280, 0, 30, 0, 0, {}}, {std::nullopt, 1920, 1080, 60000, 1001, 0, {}, {}}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(plan_recording_output(test.settings, canvas, vertical_canvas), test.plan);
    }
}

TEST(RecordingPlan, RefusesAnOutputWithoutSizeRateOrCanvas) {
    EXPECT_EQ(plan_recording_output({}, canvas, 2).error().message, "there is no canvas 2");
    EXPECT_EQ(plan_recording_output({}, {0, 0, 30, 1}, main_canvas).error().message,
              "the recording has no picture size");
    EXPECT_EQ(plan_recording_output({}, {1920, 1080, 30, 0}, main_canvas).error().message,
              "the recording has no frame rate");
}

TEST(RecordingPlan, EncodeSettingsLeaveAnUnnamedEncoderEmpty) {
    OutputPlan plan{std::nullopt, 1280, 720, 30, 1, 2500, {}, {{640, 360, 2}}};
    EXPECT_EQ(plan_encode_settings(plan), (EncodeSettings{"", 1280, 720, 30, 1, {{640, 360, 2}}}));
    plan.encoder = "h264_nvenc";
    EXPECT_EQ(plan_encode_settings(plan).encoder, "h264_nvenc");
}

}  // namespace
}  // namespace tandra::output
