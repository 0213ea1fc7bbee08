// Finding a reference in a frame: exact boxes, a patch in a large frame at another size, regions
// clamped into the frame, and frames or regions that cannot be searched.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "detect/matcher/picture_matcher.h"
#include "tests/match_frames.h"

namespace tandra::detect {
namespace {

using testing::Frame;

TEST(PictureMatcher, TheReferencesOwnBoxScoresOne) {
    const Frame frame = testing::noise_frame(160, 90, 11);
    const Frame patch = testing::cut(frame, 40, 20, 48, 36);
    auto reference = reference_from_pixels(patch.view(), 90);
    const MatchRegion box{40.0 / 160, 20.0 / 90, 48.0 / 160, 36.0 / 90};
    const auto found = match_reference(*reference, frame.view(), box, 0.0);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->score, 1.0f, 1e-3);
    EXPECT_NEAR(found->x, box.x, 1e-9);
    EXPECT_NEAR(found->y, box.y, 1e-9);
    EXPECT_NEAR(found->w, box.w, 1e-9);
    EXPECT_NEAR(found->h, box.h, 1e-9);
}

TEST(PictureMatcher, APatchIsFoundInALargeFrameAtTwiceItsSize) {
    // The reference is cut from a 320x180 frame; the detector then looks at the same scene at
    // 640x360, where it is twice as big, anywhere in the frame.
    Frame small = testing::noise_frame(320, 180, 21);
    const Frame logo = testing::cut(testing::noise_frame(64, 64, 99), 0, 0, 40, 30);
    testing::paste(small, logo, 200, 100);
    auto reference = reference_from_pixels(logo.view(), 180);
    const Frame big = testing::doubled(small);
    for (const Frame* frame : {static_cast<const Frame*>(&small), &big}) {
        const auto found = match_reference(*reference, frame->view(), {0, 0, 1, 1}, 0.25);
        ASSERT_TRUE(found) << frame->width;
        EXPECT_GT(found->score, 0.8f) << frame->width;
        EXPECT_NEAR(found->x, 200.0 / 320, 0.02) << frame->width;
        EXPECT_NEAR(found->y, 100.0 / 180, 0.03) << frame->width;
        EXPECT_NEAR(found->w, 40.0 / 320, 0.02) << frame->width;
    }
    // Somewhere the logo is not, the best placement scores low.
    const Frame empty = testing::noise_frame(320, 180, 21);
    const auto absent = match_reference(*reference, empty.view(), {0, 0, 1, 1}, 0.0);
    ASSERT_TRUE(absent);
    EXPECT_LT(absent->score, 0.6f);
}

TEST(PictureMatcher, AFlatReferenceMatchesAnEvenlyLitWindow) {
    Frame frame = testing::noise_frame(120, 80, 31);
    const Frame grey = testing::solid(20, 20, 128);
    testing::paste(frame, grey, 70, 30);
    auto reference = reference_from_pixels(grey.view(), 80);
    const auto found = match_reference(*reference, frame.view(), {0.5, 0.25, 0.3, 0.4}, 0.1);
    ASSERT_TRUE(found);
    EXPECT_GT(found->score, 0.9f);
    EXPECT_NEAR(found->x * 120, 70, 2.5);
    EXPECT_NEAR(found->y * 80, 30, 2.5);
}

TEST(PictureMatcher, FramesAndRegionsThatCannotBeSearched) {
    const Frame frame = testing::noise_frame(64, 48, 41);
    auto reference = reference_from_pixels(testing::cut(frame, 8, 8, 16, 12).view(), 48);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        PixelView view;
        MatchRegion region;
        double margin;
    };
    const PixelView whole = frame.view();
    PixelView short_buffer = whole;
    short_buffer.pixels = whole.pixels.first(whole.pixels.size() - 1);
    PixelView no_width = whole;
    no_width.width = 0;
    const Case cases[] = {
        {"no width", no_width, {0, 0, 1, 1}, 0},
        {"a byte short", short_buffer, {0, 0, 1, 1}, 0},
        // Clamped to a one-pixel column at the right edge, where no template fits.
        {"right of the frame", whole, {1.5, 0, 0.2, 1}, 0},
        {"region not a number", whole, {nan, 0, 1, 1}, 0},
        {"margin infinite", whole, {0, 0, 1, 1}, inf},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(match_reference(*reference, c.view, c.region, c.margin)) << c.what;
    }
    EXPECT_TRUE(match_reference(*reference, whole, {0, 0, 1, 1}, 0));
}

}  // namespace
}  // namespace tandra::detect
