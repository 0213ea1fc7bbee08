#include "answers/reply_steps/capture_health_report.h"

#include <gtest/gtest.h>

#include <limits>

#include "json/write.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

Uuid report_id(uint8_t last) {
    Uuid id{};
    id.bytes[15] = last;
    return id;
}

TrackedCapture tracked(uint8_t last, std::string name) {
    TrackedCapture capture;
    capture.id = report_id(last);
    capture.name = std::move(name);
    return capture;
}

TEST(CaptureHealthReport, EmptyBeforeTheFirstUpdateAndOnceUpdatesStop) {
    const std::string empty = R"({"canvas_fps":null,"items":[],"notice":null})";
    CaptureHealth state;
    const CaptureInstant at = CaptureInstant{} + 100s;
    EXPECT_EQ(json::to_compact_text(capture_health_report(state, at)), empty);
    state.last_update = at;
    state.canvas_fps = 30;
    EXPECT_EQ(json::to_compact_text(capture_health_report(state, at + 2999ms)),
              R"({"canvas_fps":30.0,"items":[],"notice":null})");
    EXPECT_EQ(json::to_compact_text(capture_health_report(state, at + 3s)), empty);
    EXPECT_NE(json::to_compact_text(capture_health_report(state, at - 10s)), empty)
        << "an update stamped after now counts as fresh";
}

TEST(CaptureHealthReport, WholeTextInKeyOrderWithRoundingAndNulls) {
    CaptureHealth state;
    const CaptureInstant at = CaptureInstant{} + 100s;
    state.last_update = at;
    state.evaluated_at = at;
    state.canvas_fps = 29.97;
    TrackedCapture starved = tracked(9, "Game");
    starved.fresh_fps = 3.25;
    starved.on_program = true;
    starved.starved = true;
    starved.why = StarvingCause::gpu_busy;
    starved.candidate_since = at - 6s - 789500us;
    TrackedCapture later_id = tracked(3, "Game");  // same name: the smaller id goes first
    later_id.fresh_fps = std::numeric_limits<double>::quiet_NaN();
    later_id.why = StarvingCause::gpu_busy;  // not starved: no cause is shown
    later_id.candidate_since = at - 2s;
    TrackedCapture first = tracked(5, "Desk");
    state.tracked = {{starved.id, starved}, {later_id.id, later_id}, {first.id, first}};
    state.kinds = {{starved.id, "game"}, {first.id, "display"}};
    state.notice = CaptureNotice{.seq = 4,
                                 .id = starved.id,
                                 .name = "Game",
                                 .fresh_fps = 3.25,
                                 .canvas_fps = 29.97,
                                 .gpu_percent = 94.5,
                                 .app = "Miner",
                                 .app_percent = 40.4,
                                 .why = StarvingCause::gpu_busy};
    EXPECT_EQ(
        json::to_compact_text(capture_health_report(state, at)),
        R"({"canvas_fps":30.0,"items":[)"
        R"({"fresh_fps":null,"id":"00000000-0000-0000-0000-000000000005","kind":"display",)"
        R"("name":"Desk","on_program":false,"starved":false,"starved_ms":0,"why":null},)"
        R"({"fresh_fps":null,"id":"00000000-0000-0000-0000-000000000003","kind":"other",)"
        R"("name":"Game","on_program":false,"starved":false,"starved_ms":0,"why":null},)"
        R"({"fresh_fps":3.3,"id":"00000000-0000-0000-0000-000000000009","kind":"game",)"
        R"("name":"Game","on_program":true,"starved":true,"starved_ms":6789,"why":"gpu_busy"}],)"
        R"("notice":{"app":"Miner","app_percent":40.0,"canvas_fps":30.0,"fresh_fps":3.3,)"
        R"("gpu_percent":95.0,"id":"00000000-0000-0000-0000-000000000009","kind":"game",)"
        R"("name":"Game","seq":4,"why":"gpu_busy"}})");

    // Unknown figures and a canvas rate that is not finite are null.
    state.canvas_fps = std::numeric_limits<double>::infinity();
    state.notice->gpu_percent.reset();
    state.notice->app.reset();
    state.notice->why = StarvingCause::screen_changed_more;
    const std::string text = json::to_compact_text(capture_health_report(state, at));
    EXPECT_EQ(text.rfind(R"({"canvas_fps":null,)", 0), 0u) << text;
    EXPECT_NE(text.find(R"("notice":{"app":null,"app_percent":null,"canvas_fps":30.0,)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("gpu_percent":null,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("why":"screen_changed_more"})"), std::string::npos) << text;
}

}  // namespace
}  // namespace tandra
