#include <gtest/gtest.h>

#include "render/images/stills/picture_animation.h"

namespace tandra::render {
namespace {

PictureAnimation three_frames() {
    PictureAnimation a;
    a.frames.assign(3, std::vector<uint8_t>(4, 0));
    a.durations = {100, 100, 100};
    a.width = 1;
    a.height = 1;
    return a;
}

TEST(PictureAnimation, TheClockMovesOnlyOnAirAndAtMost250MsAStep) {
    PictureAnimation a = three_frames();
    EXPECT_EQ(advance_animation(a, 1000, true), (AnimationStep{true, 0}));  // starts playing
    EXPECT_EQ(advance_animation(a, 1150, true), (AnimationStep{true, 1}));
    EXPECT_EQ(a.clock, 150u);
    EXPECT_EQ(advance_animation(a, 3150, true), (AnimationStep{false, 1}));  // 2 s late: 250 ms
    EXPECT_EQ(a.clock, 400u);                                               // 400 mod 300 = 100
    // Off air for a minute: it stops where it stood, and resumes there.
    advance_animation(a, 3399, false);
    EXPECT_TRUE(a.playing);  // it plays on for up to 250 ms off air
    advance_animation(a, 3400, false);
    EXPECT_FALSE(a.playing);
    advance_animation(a, 63'300, false);
    EXPECT_EQ(a.clock, 400u);
    const AnimationStep back = advance_animation(a, 63'350, true);
    EXPECT_TRUE(back.changed);  // written again on coming back, though the same frame
    EXPECT_EQ(back.frame, 1u);
    EXPECT_EQ(a.clock, 400u);
    EXPECT_EQ(advance_animation(a, 63'400, true).changed, false);

    PictureAnimation still = three_frames();
    still.durations = {0, 0, 0};
    advance_animation(still, 0, true);
    EXPECT_EQ(advance_animation(still, 200, true).frame, 0u);
}

TEST(PictureAnimation, FramesKeepComingWhileSomeAnimationPlaysOnAir) {
    PictureAnimations animations;
    EXPECT_FALSE(animated_picture_running(animations));
    animations.emplace("/p/a.gif", three_frames());
    animations.emplace("/p/b.gif", three_frames());
    EXPECT_FALSE(animated_picture_running(animations));  // loaded, never on air
    advance_animation(animations.at("/p/b.gif"), 1000, true);
    EXPECT_TRUE(animated_picture_running(animations));
    advance_animation(animations.at("/p/b.gif"), 1250, false);  // off air past 250 ms: stops
    EXPECT_FALSE(animated_picture_running(animations));
}

TEST(PictureAnimation, ItsLinesSayWhatItIs) {
    PictureAnimation a = three_frames();
    a.durations = {40, 40, 45};
    a.width = 320;
    a.height = 240;
    EXPECT_EQ(animated_picture_line("/p/spin.gif", a),
              "picture: \"/p/spin.gif\" is animated: 3 frames, 0.12 s a loop, 320x240; it plays "
              "while it's on air\n");
    EXPECT_EQ(unplayable_picture_line("/p/bad.gif", "frame 2 is cut off"),
              "picture: \"/p/bad.gif\" has frames it can't play (frame 2 is cut off); it shows its "
              "first\n");
}

}  // namespace
}  // namespace tandra::render
