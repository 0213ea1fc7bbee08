#include "clock/delivery/vcam_slot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clock_fakes.h"
#include "clock/clock_tick.h"
#include "clock/delivery/frame_delivery.h"
#include "clock/delivery/yuyv_picture.h"
#include "output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;
using testing::fresh_pacing;

class FakeCamera final : public VcamControl {
  public:
    bool failed() override { return broken; }
    void write(SharedPicture picture) override { written.push_back(std::move(picture)); }
    bool broken = false;
    std::vector<SharedPicture> written;
};

std::shared_ptr<FakeCamera> camera_on(ClockShared& shared, uint32_t width, uint32_t height) {
    auto camera = std::make_shared<FakeCamera>();
    auto slot = shared.vcam.lenient();
    slot->on = true;
    slot->control = camera;
    slot->width = width;
    slot->height = height;
    return camera;
}

TEST(Vcam, TheCameraShowsTheProgramAndAStillPictureIsSentAgainWithoutDrawing) {
    ClockRig rig;
    rig.link(0, 0);
    auto camera = camera_on(rig.shared, 32, 18);
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(rig.renderer->sizes_drawn, (std::vector<FrameSize>{{32, 18}}));
    ASSERT_EQ(camera->written.size(), 2u);
    EXPECT_EQ(camera->written[0]->size(), 32u * 18 * 2);
    EXPECT_EQ(camera->written[1], camera->written[0]);
    EXPECT_EQ(rig.shared.stats.lenient()->output_frames, 2u);
    // A new picture on air is drawn again.
    rig.feed->snapshot.program_marker += 1;
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(rig.renderer->draws, 2);
    EXPECT_NE(camera->written.back(), camera->written[0]);
}

TEST(Vcam, AFailedOrOffCameraGetsNothingAndAWrongLengthIsNotSent) {
    ClockRig rig;
    rig.link(0, 0);
    auto camera = camera_on(rig.shared, 32, 18);
    camera->broken = true;
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(rig.renderer->draws, 0);
    EXPECT_TRUE(camera->written.empty());

    camera->broken = false;
    DrawnFrame wrong;
    wrong.width = 32;
    wrong.height = 18;
    wrong.camera_picture = std::make_shared<const std::vector<uint8_t>>(32 * 18 * 2 - 1);
    EXPECT_FALSE(deliver_vcam(*rig.shared.vcam.lenient(), rig.feed->snapshot, &wrong));
    EXPECT_TRUE(camera->written.empty());
}

// A recording at another size decides the drawing's size: the camera then has no picture in the
// frame and is drawn on its own at its size, once while the picture stands still.
TEST(Vcam, ACameraTheFrameHasNoPictureForIsDrawnAtItsOwnSizeOnce) {
    ClockRig rig;
    rig.link(0, 0);
    auto camera = camera_on(rig.shared, 32, 18);
    auto recording = testing::put_group(rig.shared.main_recording, 64, 36);
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(rig.renderer->sizes_drawn, (std::vector<FrameSize>{{64, 36}, {32, 18}}));
    ASSERT_EQ(camera->written.size(), 2u);
    EXPECT_EQ(camera->written[0]->size(), 32u * 18 * 2);
    EXPECT_EQ(camera->written[1], camera->written[0]);
    EXPECT_EQ(rig.shared.stats.lenient()->vcam_renders, 1u);
    EXPECT_EQ(recording->frames.size(), 2u);
}

TEST(Vcam, ACameraDrawnOnItsOwnGetsNothingWhenTheDrawingFailsOrNothingIsOnAir) {
    for (const bool on_air : {true, false}) {
        SCOPED_TRACE(on_air ? "the drawing fails" : "nothing on air");
        ClockRig rig;
        rig.link(0, 0);
        rig.feed->snapshot.has_on_air_scene = on_air;
        auto camera = camera_on(rig.shared, 32, 18);
        rig.renderer->failing_sizes = {{32, 18}};
        PendingFrame frame;
        frame.snapshot = rig.feed->snapshot;
        ASSERT_TRUE(deliver_frame(rig.shared, frame, {}, rig.deadline()));
        EXPECT_TRUE(camera->written.empty());
        EXPECT_EQ(rig.shared.stats.lenient()->vcam_renders, 0u);
        EXPECT_EQ(rig.renderer->draws, on_air ? 1 : 0);
        EXPECT_EQ(rig.shared.stats.lenient()->output_frames, 0u);
    }
}

TEST(Vcam, BgraBecomesBt709LimitedPairsOfPixels) {
    DrawnFrame frame;
    frame.width = 2;
    frame.height = 1;
    frame.stride = 8;
    // White then black, in BGRA.
    frame.pixels = {255, 255, 255, 255, 0, 0, 0, 255};
    const Result<std::vector<uint8_t>> yuyv = yuyv_from_bgra(frame);
    ASSERT_TRUE(yuyv);
    EXPECT_EQ(*yuyv, (std::vector<uint8_t>{235, 128, 16, 128}));
    frame.pixels = {0, 0, 255, 255, 0, 0, 255, 255};  // two red pixels
    EXPECT_EQ(*yuyv_from_bgra(frame), (std::vector<uint8_t>{63, 102, 63, 240}));
    frame.width = 1;
    frame.stride = 4;
    EXPECT_FALSE(yuyv_from_bgra(frame));
}

}  // namespace
}  // namespace tandra::clock
