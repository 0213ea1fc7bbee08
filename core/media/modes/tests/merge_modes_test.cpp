#include <gtest/gtest.h>

#include "media/modes/merge_modes.h"

namespace tandra {
namespace {

CaptureMode listed(uint32_t width, uint32_t height, double fps, std::string format = "NV12") {
    return CaptureMode{std::move(format), capture_rates::List{{fps}}, fps, width, height};
}

TEST(MergeModes, ListsOfOneModeBecomeOne) {
    const auto merged = merge_modes({listed(1280, 720, 30), listed(1280, 720, 60)});
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].rate, 60);
    EXPECT_EQ(std::get<capture_rates::List>(merged[0].rates).rates,
              (std::vector<double>{60, 30}));
}

TEST(MergeModes, AFixedSideWinsAndARangeTakesTheLowestRate) {
    CaptureMode fixed = listed(640, 480, 30);
    fixed.rates = capture_rates::Any{};
    EXPECT_TRUE(std::holds_alternative<capture_rates::Any>(
        merge_modes({listed(640, 480, 60), fixed})[0].rates));
    CaptureMode ranged = listed(640, 480, 60);
    ranged.rates = capture_rates::Range{15};
    const auto merged = merge_modes({ranged, listed(640, 480, 5)});
    EXPECT_EQ(std::get<capture_rates::Range>(merged[0].rates).min, 5);
    EXPECT_EQ(merged[0].rate, 60);
}

TEST(MergeModes, SortedByPixelsThenRateThenFormat) {
    const auto merged = merge_modes({listed(1280, 720, 30, "MJPEG"), listed(1280, 720, 30, "NV12"),
                                     listed(1280, 720, 60, "YUY2"), listed(1920, 1080, 30)});
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0].width, 1920u);
    EXPECT_EQ(merged[1].rate, 60);
    EXPECT_EQ(merged[2].format, "NV12");
    EXPECT_EQ(merged[3].format, "MJPEG");
}

}  // namespace
}  // namespace tandra
