#include "render/card/readback/staging_spares.h"

#include <gtest/gtest.h>

namespace tandra::render {
namespace {

SpareStaging spare(uint64_t size, uint32_t extra) {
    return SpareStaging{nullptr, size, 0, extra};
}

TEST(StagingSpares, ASeventeenthSpareReleasesTheOldest) {
    StagingSpares spares;
    for (uint32_t i = 0; i < 17; ++i) {
        give_back_spare(spares, spare(100 + i, i));
    }
    ASSERT_EQ(spares.entries.size(), spare_staging_limit);
    EXPECT_EQ(spares.entries.front().extra, 1u);
    EXPECT_EQ(spares.entries.back().extra, 16u);
    EXPECT_FALSE(take_spare(spares, 100));
}

TEST(StagingSpares, TheNewestSpareOfExactlyTheSizeIsTakenAndTheOrderKept) {
    StagingSpares spares;
    give_back_spare(spares, spare(4096, 1));
    give_back_spare(spares, spare(8192, 2));
    give_back_spare(spares, spare(4096, 3));
    give_back_spare(spares, spare(1024, 4));
    EXPECT_FALSE(take_spare(spares, 4095));
    EXPECT_FALSE(take_spare(spares, 4097));
    const auto first = take_spare(spares, 4096);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->extra, 3u);
    std::vector<uint32_t> left;
    for (const SpareStaging& e : spares.entries) {
        left.push_back(e.extra);
    }
    EXPECT_EQ(left, (std::vector<uint32_t>{1, 2, 4}));
    EXPECT_EQ(take_spare(spares, 4096)->extra, 1u);
    EXPECT_FALSE(take_spare(spares, 4096));
}

TEST(StagingSpares, StagingSizesPadRowsTo256BytesInSixtyFourBits) {
    struct Case {
        uint32_t width, height, bpp;
        std::optional<StagingSize> expected;
    };
    const Case cases[] = {
        {1001, 10, 4, StagingSize{4004, 4096, 40960}},
        {1921, 2, 4, StagingSize{7684, 7936, 15872}},
        {64, 3, 4, StagingSize{256, 256, 768}},
        {0, 5, 4, StagingSize{0, 0, 0}},
        {1, 0, 1, StagingSize{1, 256, 0}},
        {1920, 1080, 4, StagingSize{7680, 7680, 8294400}},
        // Rows beyond 32 bits, and totals that only fit in 64 bits.
        {0xFFFFFFFFu, 1, 4, std::nullopt},
        {65536, 65536, 4, StagingSize{262144, 262144, 17179869184ull}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(staging_size(c.width, c.height, c.bpp), c.expected) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace tandra::render
