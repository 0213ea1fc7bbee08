// What a drawn program frame hands on about the sources it drew: the renderer's facts go into
// the shared "info" tables while it is held, and the model link hears of the live pictures'
// sizes only once the renderer is free again.

#include <gtest/gtest.h>

#include "ffi/clock/clock_tick.h"
#include "ffi/clock/tests/clock_fakes.h"

namespace tandra::clock {
namespace {

using namespace tandra::clock::testing;

const Uuid camera{{0xca}};
const Uuid window{{0x77}};

struct FactsRig : ClockRig {
    FactsRig() {
        pacing.start = clock.now();
        renderer->live_pictures = {{camera, 640, 360}, {window, 1280, 720}};
        feed->on_frame_drawn = [this](std::span<const CapturePicture> pictures) {
            heard.emplace_back(pictures.begin(), pictures.end());
            renderer_free_when_heard = shared.renderer_slot.try_lenient().has_value();
        };
        link();
    }
    ClockPacing pacing;
    std::vector<std::vector<CapturePicture>> heard;
    bool renderer_free_when_heard = false;
};

TEST(FrameSourceFacts, ADrawnFrameFillsTheInfoTablesAndTellsTheLinkAfterTheRenderer) {
    FactsRig rig;
    run_clock_tick(rig.shared, rig.pacing, rig.clock);
    ASSERT_EQ(rig.renderer->draws, 1);
    ASSERT_EQ(rig.heard.size(), 1u);
    EXPECT_EQ(rig.heard[0], rig.renderer->live_pictures);
    EXPECT_TRUE(rig.renderer_free_when_heard) << "the link is told with the renderer still held";
    auto info = rig.shared.info.strict();
    EXPECT_EQ(info->sizes.at(camera), (SourcePictureSize{640, 360}));
    EXPECT_EQ(info->sizes.at(window), (SourcePictureSize{1280, 720}));
}

TEST(FrameSourceFacts, AFailedFrameTellsNothingAndKeepsTheLastFacts) {
    FactsRig rig;
    run_clock_tick(rig.shared, rig.pacing, rig.clock);
    rig.renderer->failure = "the card went away";
    rig.renderer->live_pictures = {};
    rig.clock.advance_ns(40'000'000);
    rig.feed->snapshot.program_marker += 1;  // a new picture is due
    run_clock_tick(rig.shared, rig.pacing, rig.clock);
    EXPECT_EQ(rig.renderer->draws, 2);
    EXPECT_EQ(rig.heard.size(), 1u);
    EXPECT_EQ(rig.shared.info.strict()->sizes.size(), 2u);
}

}  // namespace
}  // namespace tandra::clock
