#include <gtest/gtest.h>

#include <vector>

#include "live/iso_recordings.h"

namespace tandra::live {
namespace {

using output::EncoderKind;
using output::FrameLoad;

TEST(IsoRecordingSize, OddAndTinySidesBecomeEven) {
    EXPECT_EQ(iso_picture_size(1919, 1081, false, 1920, 1080), (IsoSize{1918, 1080}));
    EXPECT_EQ(iso_picture_size(1, 1, false, 1920, 1080), (IsoSize{2, 2}));
    EXPECT_EQ(iso_picture_size(3, 5, false, 1920, 1080), (IsoSize{2, 4}));
    EXPECT_EQ(iso_picture_size(0, 0, false, 1920, 1080), (IsoSize{2, 2}));
}

TEST(IsoRecordingSize, HeldToTheCanvasOnlyWhenAskedAndNeverScaledUp) {
    EXPECT_EQ(iso_picture_size(3840, 2160, true, 1920, 1080), (IsoSize{1920, 1080}));
    EXPECT_EQ(iso_picture_size(3840, 2160, false, 1920, 1080), (IsoSize{3840, 2160}));
    EXPECT_EQ(iso_picture_size(640, 360, true, 1920, 1080), (IsoSize{640, 360}));
    // The narrower fit wins: a tall source on a wide canvas is held to its height.
    EXPECT_EQ(iso_picture_size(1080, 1920, true, 1920, 1080), (IsoSize{606, 1080}));
}

TEST(IsoRecordingRate, TheBitrateGoesByTheShorterSideAndTheRate) {
    EXPECT_EQ(iso_kbps(1080, 1920, 60), 12000u);
    EXPECT_EQ(iso_kbps(1920, 1080, 30), 9000u);
    EXPECT_EQ(iso_kbps(640, 360, 60), 6000u);
    EXPECT_EQ(iso_kbps(1280, 720, 30), 6000u);
    EXPECT_EQ(iso_kbps(1280, 720, 46), 8000u);
    EXPECT_EQ(iso_kbps(1280, 720, 45), 6000u);
    EXPECT_EQ(iso_kbps(2560, 1440, 30), 16000u);
    EXPECT_EQ(iso_kbps(2560, 1440, 60), 20000u);
    EXPECT_EQ(iso_kbps(3840, 2160, 30), 30000u);
    EXPECT_EQ(iso_kbps(3840, 2160, 60), 40000u);
    EXPECT_EQ(rate_rounded_up(30000, 1001), 30u);
    EXPECT_EQ(rate_rounded_up(60, 0), 60u);
    EXPECT_EQ(rate_rounded_up(25, 1), 25u);
}

TEST(IsoRecordingCapacity, ASoftwareEncoderTakesThreeEncodesAtAModerateLoad) {
    const FrameLoad one{1920, 1080, 30};
    const std::vector<FrameLoad> two(2, one);
    EXPECT_EQ(iso_capacity_refusal(two, one, EncoderKind::Software, 60), std::nullopt);
    const std::vector<FrameLoad> three(3, one);
    EXPECT_EQ(iso_capacity_refusal(three, one, EncoderKind::Software, 60),
              std::optional<std::string>(iso_no_capacity_text));
}

TEST(IsoRecordingCapacity, ABusyProcessorLeavesRoomForFewer) {
    const FrameLoad one{640, 360, 30};
    const std::vector<FrameLoad> program(1, one);
    EXPECT_EQ(iso_capacity_refusal(program, one, EncoderKind::Software, 80), std::nullopt);
    EXPECT_NE(iso_capacity_refusal(program, one, EncoderKind::Software, 90), std::nullopt);
    const std::vector<FrameLoad> two(2, one);
    EXPECT_NE(iso_capacity_refusal(two, one, EncoderKind::Software, 80), std::nullopt);
}

TEST(IsoRecordingCapacity, ACardEncoderIsHeldToItsPixelBudget) {
    // Four 4K encodes at 60 are far beyond what one card's encoder is counted to take.
    const FrameLoad big{3840, 2160, 60};
    const std::vector<FrameLoad> one(1, big);
    EXPECT_NE(iso_capacity_refusal(one, big, EncoderKind::Nvenc, 10), std::nullopt);
    const FrameLoad small{1280, 720, 30};
    const std::vector<FrameLoad> also_small(1, small);
    EXPECT_EQ(iso_capacity_refusal(also_small, small, EncoderKind::Nvenc, 10), std::nullopt);
}

}  // namespace
}  // namespace tandra::live
