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
              "\"record_renders\":0,\"render\":{\"state\":\"ok\"},\"rendered\":0,\"sleeps\":0,"
              "\"step_max_ms\":0.0,\"step_ms\":0.0,\"steps\":0,\"steps_over\":0,\"ticks\":30,"
              "\"timed\":0,\"vcam_renders\":0,\"wait_max_ms\":null,\"wait_ms\":1.5,"
              "\"woke_late_max_ms\":0.0,\"woke_late_ms\":0.0}");
}

}  // namespace
}  // namespace tandra
