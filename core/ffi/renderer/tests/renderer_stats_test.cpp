#include "ffi/renderer/renderer_stats.h"

#include <gtest/gtest.h>

#include <limits>

#include "json/write.h"

namespace tandra {
namespace {

TEST(RendererStats, CountersAreCopiedAndDurationsThatAreNotFiniteAreNull) {
    clock::ClockShared shared;
    {
        auto s = shared.stats.strict();
        s->ticks = 30;
        s->output_frames = 29;
        s->wait_ms = 1.5;
        s->wait_max_ms = std::numeric_limits<double>::quiet_NaN();
        s->frame_ms = std::numeric_limits<double>::infinity();
    }
    EXPECT_EQ(json::to_compact_text(renderer_stats(shared)),
              "{\"captures\":{\"items\":[],\"notice\":null},\"caught_up\":0,\"encode_ms\":0.0,"
              "\"frame_max_ms\":0.0,\"frame_ms\":null,\"gpu\":{},\"gpu_ms\":0.0,\"idle\":0,"
              "\"lagged\":0,\"output_frames\":29,\"output_lagged\":0,\"readback_collected\":0,"
              "\"readback_wait_max_ms\":0.0,\"readback_wait_ms\":0.0,\"readback_waits\":0,"
              "\"record_renders\":0,\"render\":{\"state\":\"ok\"},\"rendered\":0,\"report\":null,"
              "\"sleeps\":0,"
              "\"step_max_ms\":0.0,\"step_ms\":0.0,\"steps\":0,\"steps_over\":0,\"ticks\":30,"
              "\"timed\":0,\"vcam_renders\":0,\"wait_max_ms\":null,\"wait_ms\":1.5,"
              "\"woke_late_max_ms\":0.0,\"woke_late_ms\":0.0}");
}

TEST(RendererStats, TheRenderMemberIsTheSupervisorsRecoveryState) {
    struct Case {
        RenderHealth health;
        std::string render;
    };
    const std::vector<Case> cases = {
        {render_health::Healthy{}, R"({"state":"ok"})"},
        {render_health::Recovering{"the graphics device was lost: reset", 2, 3},
         R"({"attempt":2,"of":3,"reason":"the graphics device was lost: reset","state":"recovering"})"},
        {render_health::Recovered{"lost", 1'700'000'000'123},
         R"({"at":1700000000123,"reason":"lost","state":"recovered"})"},
        {render_health::Ended{"gone", -5}, R"({"at":-5,"reason":"gone","state":"ended"})"},
    };
    for (const Case& c : cases) {
        clock::ClockShared shared;
        shared.supervisor.render_health.set(c.health);
        const json::Value stats = renderer_stats(shared);
        const json::Value* render = stats.find("render");
        ASSERT_TRUE(render);
        EXPECT_EQ(json::to_compact_text(*render), c.render);
    }
}

}  // namespace
}  // namespace tandra
