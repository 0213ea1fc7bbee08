#include "secrets/golive_plan.h"

#include <gtest/gtest.h>

#include "json/write.h"

namespace tandra {
namespace {

json::Value plan(std::string_view request) {
    Result<json::Value> answer = golive_plan(request);
    EXPECT_TRUE(answer.has_value()) << request << ": " << answer.error().message;
    return answer.value_or(json::Value());
}

uint64_t number(const json::Value& v, std::string_view key) {
    const json::Value* member = v.find(key);
    return member == nullptr ? 0 : std::get<uint64_t>(member->data);
}

TEST(GoLivePlan, AnEmptyRequestPlansTheMainCanvasAt1080p60) {
    EXPECT_EQ(json::to_compact_text(plan(R"({"platform":"twitch"})")),
              R"({"audio_kbps":160,"codec":"h264","encoder_choice":"auto","fps":60,)"
              R"("fps_divisor":1,"height":1080,"keyframe_secs":2,"manual_kbps":false,)"
              R"("max_kbps":6000,"min_kbps":500,"recommended_kbps":6000,)"
              "\"summary\":\"1080p60 \u00b7 H.264 \u00b7 6 Mb/s \u00b7 keyframes every 2 s\","
              R"("video_kbps":6000,"width":1920})");
}

TEST(GoLivePlan, SizesTakeOnlyWholeNumbersAndSaturate) {
    struct Case {
        std::string_view width;
        uint64_t planned_width, planned_height;
    };
    const Case cases[] = {
        {"1.5", 1920, 1080},   {"-4", 1920, 1080},
        {"\"800\"", 1920, 1080}, {"0", 2, 2160},  // 1 wide: its short side is raised to 2
        {"20000", 16384, 1080}, {"18446744073709551615", 16384, 1080},
        {"1280", 1280, 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        json::Value p = plan(R"({"platform":"custom","height":1080,"width":)" +
                             std::string(c.width) + "}");
        EXPECT_EQ(number(p, "width"), c.planned_width);
        EXPECT_EQ(number(p, "height"), c.planned_height);
    }
}

TEST(GoLivePlan, AVerticalCanvasRunsAtMost30UnlessARateIsPinned) {
    EXPECT_EQ(number(plan(R"({"platform":"youtube","canvas":"vertical","fps":60})"), "fps"), 30u);
    EXPECT_EQ(number(plan(R"({"platform":"youtube","canvas":"vertical","fps":24})"), "fps"), 24u);
    EXPECT_EQ(number(plan(R"({"platform":"youtube","canvas":"vertical","fps":60,"encode":{"fps":60}})"),
                     "fps"),
              60u);
    EXPECT_EQ(number(plan(R"({"platform":"youtube","canvas":"Vertical","fps":60})"), "fps"), 60u);
}

TEST(GoLivePlan, ThePinnedEncoderAndBitrateShow) {
    json::Value p = plan(R"({"platform":"twitch","encode":{"kbps":200,"encoder":"software"}})");
    EXPECT_EQ(*p.find("encoder_choice")->if_string(), "software");
    EXPECT_EQ(number(p, "video_kbps"), 500u);
    EXPECT_EQ(*p.find("manual_kbps")->if_bool(), true);
}

TEST(GoLivePlan, AnIngestRoutePlansWithinItsOwnLimits) {
    // Rumble's classic route tops out at 1080p; Studio's direct route takes 4K60 at 30 Mb/s.
    const json::Value classic =
        plan(R"({"platform":"rumble","ingest":"classic","width":3840,"height":2160})");
    EXPECT_EQ(number(classic, "height"), 1080u);
    EXPECT_EQ(number(classic, "video_kbps"), 4500u);
    const json::Value direct =
        plan(R"({"platform":"rumble","ingest":" studio_direct ","width":3840,"height":2160})");
    EXPECT_EQ(number(direct, "height"), 2160u);
    EXPECT_EQ(number(direct, "fps"), 60u);
    EXPECT_EQ(number(direct, "video_kbps"), 30000u);
    EXPECT_EQ(number(direct, "max_kbps"), 30000u);
}

TEST(GoLivePlan, FailuresAreTheStepsTexts) {
    EXPECT_EQ(golive_plan("{").error().message,
              "couldn't read the request: EOF while parsing an object at line 1 column 1");
    EXPECT_EQ(golive_plan(R"({"platform":"nowhere"})").error().message, "unknown platform");
    EXPECT_EQ(golive_plan("[]").error().message, "unknown platform");
    EXPECT_EQ(golive_plan(R"({"platform":"twitch","ingest":" fast "})").error().message,
              "Twitch has no ingest \"fast\"");
    EXPECT_EQ(golive_plan(R"({"platform":"twitch","encode":{"fps":"x"}})").error().message,
              "couldn't read the encoder override: invalid type: string \"x\", expected u32");
}

}  // namespace
}  // namespace tandra
