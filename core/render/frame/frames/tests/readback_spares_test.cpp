#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "render/frame/frames/frame_tickets.h"
#include "render/frame/frames/readback_submission.h"
#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

const std::vector<uint8_t> two_by_one{10, 20, 30, 255, 40, 50, 60, 128};

RenderResult<uint64_t> submit(RoadFixture& f, const GpuPicture& picture, uint32_t width,
                              uint32_t height, std::string_view label = "readback copy") {
    const ReadbackRequest request{{ReadbackSource{picture, width, height, 4}}};
    return submit_readback(f.road, f.encoder(), request, FrameClock::now(), FrameResult{}, label,
                           ReadbackLayout{0, false, false, true, false});
}

TEST(ReadbackSpares, ACollectedStagingBufferServesTheNextFrameOfItsSize) {
    RoadFixture f;
    std::map<std::string, double> stage_times;
    f.road.note_stage_time = [&](std::string_view label, double ms) {
        stage_times[std::string(label)] += ms;
    };
    GpuPicture picture = f.picture(2, 1, two_by_one);
    auto first = submit(f, picture, 2, 1);
    ASSERT_TRUE(first) << first.error().text;
    auto collected = finish_pending_readback(f.road, *first, false);
    ASSERT_TRUE(collected) << collected.error().text;
    EXPECT_EQ(collected->blocks, std::vector<ByteBlock>{two_by_one});
    ASSERT_EQ(f.road.spares.entries.size(), 1u);
    EXPECT_EQ(f.road.spares.entries.front().size, 256u);
    const WGPUBuffer kept = f.road.spares.entries.front().buffer->get();
    EXPECT_TRUE(stage_times.contains("readback copy"));

    // Another size makes a buffer of its own; the same size takes the spare.
    GpuPicture wide = f.flat(100, 2, {1, 2, 3, 4});
    auto other = submit(f, wide, 100, 2, "preview copy");
    ASSERT_TRUE(other) << other.error().text;
    EXPECT_EQ(f.road.spares.entries.size(), 1u);
    auto second = submit(f, picture, 2, 1);
    ASSERT_TRUE(second) << second.error().text;
    EXPECT_TRUE(f.road.spares.entries.empty());
    EXPECT_EQ(f.road.ring.find(*second)->outputs[0].planes[0].buffer.get(), kept);
    auto again = finish_pending_readback(f.road, *second, false);
    ASSERT_TRUE(again) << again.error().text;
    EXPECT_EQ(again->blocks, std::vector<ByteBlock>{two_by_one});
    auto preview = finish_pending_readback(f.road, *other, false);
    ASSERT_TRUE(preview) << preview.error().text;
    EXPECT_EQ(preview->blocks[0].size(), 100u * 2 * 4);
    EXPECT_EQ(f.road.spares.entries.size(), 2u);
    EXPECT_TRUE(stage_times.contains("preview copy"));
}

TEST(ReadbackSpares, TheFaultGateStopsASubmitBeforeAnythingIsQueued) {
    RoadFixture f;
    int released = 0;
    f.road.caches.clear_effects_results = [&] { ++released; };
    GpuPicture picture = f.picture(2, 1, two_by_one);
    f.health.note_gpu_error({gpu::ErrorKind::OutOfMemory, "no room"});
    auto refused = submit(f, picture, 2, 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              (RenderError{RenderError::Kind::OutOfMemory, "the graphics card is out of memory"}));
    EXPECT_EQ(released, 1);
    EXPECT_EQ(f.road.ring.size(), 0u);
    auto next = submit(f, picture, 2, 1);
    ASSERT_TRUE(next) << next.error().text;

    // A texture refused while the frame was drawn: the caches go and the frame is not queued.
    f.road.drop_caches_requested = true;
    auto short_of_room = submit(f, picture, 2, 1);
    ASSERT_FALSE(short_of_room);
    EXPECT_EQ(short_of_room.error().kind, RenderError::Kind::OutOfMemory);
    EXPECT_EQ(released, 2);
    EXPECT_FALSE(f.road.drop_caches_requested);
    EXPECT_EQ(f.road.ring.size(), 1u);
    ASSERT_TRUE(submit(f, picture, 2, 1));
    EXPECT_EQ(f.road.ring.size(), 2u);

    f.health.note_device_lost({gpu::LossReason::Unknown, "gone"});
    auto lost = submit(f, picture, 2, 1);
    ASSERT_FALSE(lost);
    EXPECT_EQ(lost.error(), (RenderError{RenderError::Kind::DeviceLost,
                                         "the graphics driver lost the device (gone)"}));
    EXPECT_EQ(f.road.ring.size(), 2u);
}

}  // namespace
}  // namespace tandra::render
