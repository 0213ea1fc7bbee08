#include "render/card/readback/packed_rows.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tandra::render {
namespace {

std::vector<uint8_t> counting(size_t size) {
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes;
}

TEST(PackedRows, RowPaddingIsDroppedRowByRow) {
    const std::vector<uint8_t> mapped = counting(3 * 8);
    struct Case {
        uint32_t padded, packed, rows;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {8, 3, 3, {0, 1, 2, 8, 9, 10, 16, 17, 18}},
        {8, 8, 2, counting(16)},  // equal rows are still copied row by row
        {8, 3, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(append_packed_rows(out, {mapped, c.padded, c.packed, c.rows}));
        EXPECT_EQ(out, c.expected);
    }
    std::vector<uint8_t> out;
    EXPECT_FALSE(append_packed_rows(out, {std::span(mapped).first(18), 8, 3, 3}));
    EXPECT_TRUE(out.empty());
}

TEST(PackedRows, PlanesOfAPictureAreSplitOrJoined) {
    const std::vector<uint8_t> luma = {1, 2, 0, 0, 3, 4, 0, 0};
    const std::vector<uint8_t> chroma = {5, 6, 0, 0};
    const std::vector<uint8_t> rgba = {9, 9, 9, 9};
    const MappedPlane planes[] = {{luma, 4, 2, 2}, {chroma, 4, 2, 1}, {rgba, 4, 4, 1}};
    const uint64_t counts[] = {2, 1};

    const auto split = packed_pictures(planes, counts, false);
    ASSERT_TRUE(split);
    ASSERT_EQ(split->size(), 2u);
    EXPECT_EQ((*split)[0], (std::vector<std::vector<uint8_t>>{{1, 2, 3, 4}, {5, 6}}));
    EXPECT_EQ((*split)[1], (std::vector<std::vector<uint8_t>>{{9, 9, 9, 9}}));

    const auto joined = packed_pictures(planes, counts, true);
    ASSERT_TRUE(joined);
    EXPECT_EQ((*joined)[0], (std::vector<std::vector<uint8_t>>{{1, 2, 3, 4, 5, 6}}));

    const uint64_t too_many[] = {2, 2};
    EXPECT_FALSE(packed_pictures(planes, too_many, false));
}

TEST(PackedRows, TheDirectSwitchIsOnOnlyForExactlyOne) {
    EXPECT_TRUE(nv12_direct_text("1"));
    for (const char* value : {"", "0", "true", "1 ", "01"}) {
        EXPECT_FALSE(nv12_direct_text(value)) << value;
    }
    EXPECT_FALSE(nv12_direct_text(nullptr));
}

}  // namespace
}  // namespace tandra::render
