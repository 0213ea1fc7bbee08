#include "render/card/upload_checks/upload_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::render {
namespace {

using Rects = std::vector<DamageRect>;

// A 16 x 8 frame; `bytes` may be fewer than the 512 its size promises.
struct PageFixture {
    explicit PageFixture(size_t bytes = 16 * 8 * 4) : data(bytes) {}
    WebPageFrame frame() const { return {16, 8, data}; }
    std::vector<uint8_t> data;
};

TEST(DamageCheck, TheWholeListPassesOrNone) {
    struct Case {
        const char* name;
        Rects rects;
        size_t bytes;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"ends exactly at the right and bottom edges", {{12, 6, 4, 2}}, 512, true},
        {"the whole frame", {{0, 0, 16, 8}}, 512, true},
        {"an empty list", {}, 512, true},
        {"zero width", {{0, 0, 0, 4}}, 512, false},
        {"zero height", {{0, 0, 4, 0}}, 512, false},
        {"one past the right edge", {{13, 0, 4, 1}}, 512, false},
        {"one past the bottom edge", {{0, 7, 1, 2}}, 512, false},
        {"one bad among good ones", {{0, 0, 4, 4}, {0, 0, 17, 1}, {4, 4, 4, 4}}, 512, false},
        {"x + width past 32 bits", {{0xFFFFFFF0u, 0, 0x20, 1}}, 512, false},
        {"y + height past 32 bits", {{0, 0xFFFFFFFFu, 1, 2}}, 512, false},
        // The data ends after row 3 (4 rows of 64 bytes): rows 0 to 3 still pass.
        {"wholly inside short data", {{0, 0, 16, 4}}, 256, true},
        {"reaching past short data", {{0, 3, 16, 2}}, 256, false},
        {"the last pixel of short data", {{15, 3, 1, 1}}, 256, true},
        {"one byte short", {{15, 3, 1, 1}}, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture page(c.bytes);
        const auto kept = keep_valid_damage(c.rects, page.frame());
        ASSERT_EQ(kept.has_value(), c.kept);
        if (kept) {
            EXPECT_EQ(*kept, c.rects);
        }
    }
}

TEST(DamageCheck, AnAbsentListStaysAbsent) {
    PageFixture page;
    EXPECT_EQ(keep_valid_damage(std::nullopt, page.frame()), std::nullopt);
}

TEST(DamageCheck, AKeptListCountsItsRectanglesBytes) {
    const Rects rects = {{0, 0, 4, 2}, {8, 4, 8, 4}};
    EXPECT_EQ(damage_upload_bytes(rects), (4u * 2 + 8 * 4) * 4);
    EXPECT_EQ(damage_upload_bytes({}), 0u);
}

TEST(WholeFrame, ReadOnlyWhenItsBytesCoverItsSize) {
    EXPECT_TRUE(page_frame_complete(PageFixture(512).frame()));
    EXPECT_TRUE(page_frame_complete(PageFixture(600).frame()));
    EXPECT_FALSE(page_frame_complete(PageFixture(511).frame()));
    EXPECT_FALSE(page_frame_complete(PageFixture(0).frame()));
    // Sizes whose byte count does not fit 32 bits (or 64) never pass on a small buffer.
    std::vector<uint8_t> small(64);
    EXPECT_FALSE(page_frame_complete({65536, 65536, small}));
    EXPECT_FALSE(page_frame_complete({0xFFFFFFFFu, 0xFFFFFFFFu, small}));
    EXPECT_TRUE(page_frame_complete({0, 0xFFFFFFFFu, {}}));
}

}  // namespace
}  // namespace tandra::render
