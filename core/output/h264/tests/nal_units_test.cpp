#include "output/h264/nal_units.h"

#include <gtest/gtest.h>

namespace tandra::output::h264 {
namespace {

Bytes bytes_of(Unit unit) {
    return {unit.begin(), unit.end()};
}

std::vector<Bytes> all(const std::vector<Unit>& units) {
    std::vector<Bytes> out;
    for (const Unit& unit : units) {
        out.push_back(bytes_of(unit));
    }
    return out;
}

TEST(NalUnits, EitherStartCodeGivesTheSameUnit) {
    EXPECT_EQ(all(annex_b_units(Bytes{0, 0, 1, 0x65, 0x88})), (std::vector<Bytes>{{0x65, 0x88}}));
    EXPECT_EQ(all(annex_b_units(Bytes{0, 0, 0, 1, 0x65, 0x88})),
              (std::vector<Bytes>{{0x65, 0x88}}));
}

TEST(NalUnits, BytesBeforeTheFirstStartCodeBelongToNoUnit) {
    EXPECT_EQ(all(annex_b_units(Bytes{7, 8, 0, 0, 1, 0x41, 2})), (std::vector<Bytes>{{0x41, 2}}));
    EXPECT_TRUE(annex_b_units(Bytes{1, 2, 3, 4}).empty());
    EXPECT_TRUE(annex_b_units(Bytes{0, 0}).empty());
}

TEST(NalUnits, AdjacentStartCodesGiveAnEmptyUnitOnlyWhenAskedFor) {
    const Bytes data = {0, 0, 1, 0, 0, 0, 1, 0x41, 2};
    EXPECT_EQ(all(annex_b_units(data)), (std::vector<Bytes>{{0x41, 2}}));
    EXPECT_EQ(all(annex_b_units_with_empty(data)), (std::vector<Bytes>{{}, {0x41, 2}}));
}

TEST(NalUnits, ZerosBeyondTheStartCodesOwnStayWithTheUnitBefore) {
    const Bytes data = {0, 0, 1, 0x67, 0x42, 0, 0, 0, 0, 1, 0x68};
    EXPECT_EQ(all(annex_b_units(data)), (std::vector<Bytes>{{0x67, 0x42, 0}, {0x68}}));
    EXPECT_EQ(bytes_of(without_trailing_zeros(annex_b_units(data)[0])), (Bytes{0x67, 0x42}));
    EXPECT_EQ(bytes_of(without_trailing_zeros(Bytes{0, 0})), Bytes{0});
}

TEST(NalUnits, MixedStartCodes) {
    const Bytes data = {0, 0, 1, 9, 0xf0, 0, 0, 0, 1, 0x41, 0x9a, 0, 0, 1, 0x41, 0x9b};
    EXPECT_EQ(all(annex_b_units(data)),
              (std::vector<Bytes>{{9, 0xf0}, {0x41, 0x9a}, {0x41, 0x9b}}));
}

TEST(NalUnits, LengthPrefixedUnitsStopAtALengthPastTheEnd) {
    EXPECT_EQ(all(length_prefixed_units(Bytes{0, 0, 0, 2, 0x41, 0x9a, 0, 0, 0, 9, 0x41})),
              (std::vector<Bytes>{{0x41, 0x9a}}));
    EXPECT_EQ(all(length_prefixed_units(Bytes{0, 0, 0, 1, 0x41, 7, 7})),
              (std::vector<Bytes>{{0x41}}));
}

TEST(NalUnits, FormDetection) {
    EXPECT_TRUE(is_annex_b(Bytes{0, 0, 1}));
    EXPECT_TRUE(is_annex_b(Bytes{0, 0, 0, 1, 0x65}));
    EXPECT_FALSE(is_annex_b(Bytes{0, 0, 2, 0x65}));
    EXPECT_FALSE(is_annex_b(Bytes{0, 0}));
}

}  // namespace
}  // namespace tandra::output::h264
