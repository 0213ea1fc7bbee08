#include "output/h264/parameter_sets.h"

#include <gtest/gtest.h>

#include "output/h264/nal_units.h"

namespace tandra::output::h264 {
namespace {

TEST(AvccToAnnexB, ARecordGivesItsSetsBehindStartCodes) {
    const Bytes record = {1,    0x64, 0,    0x1f, 0xff, 0xe1, 0,    4,   0x67,
                          0x64, 0,    0x1f, 1,    0,    2,    0x68, 0xee};
    EXPECT_EQ(avcc_to_annex_b(record),
              (Bytes{0, 0, 0, 1, 0x67, 0x64, 0, 0x1f, 0, 0, 0, 1, 0x68, 0xee}));
}

TEST(AvccToAnnexB, ASetRunningPastTheEndGivesTheSetsBeforeIt) {
    const Bytes record = {1, 0x64, 0, 0x1f, 0xff, 0xe1, 0, 9, 0x67, 0x64};
    EXPECT_EQ(avcc_to_annex_b(record), Bytes{});
    const Bytes two = {1, 0x64, 0, 0x1f, 0xff, 0xe2, 0, 1, 0x67, 0, 9, 0x67};
    EXPECT_EQ(avcc_to_annex_b(two), (Bytes{0, 0, 0, 1, 0x67}));
}

TEST(AvccToAnnexB, AnnexBComesBackByteForByte) {
    const Bytes annex_b = {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xce};
    EXPECT_EQ(avcc_to_annex_b(annex_b), annex_b);
    EXPECT_EQ(avcc_to_annex_b(Bytes{}), Bytes{});
}

TEST(AvccToAnnexB, AShortRecordGivesNothingAndAnEmptySetABareStartCode) {
    for (size_t size = 1; size <= 5; ++size) {
        EXPECT_EQ(avcc_to_annex_b(Bytes(size, 1)), Bytes{}) << size;
    }
    EXPECT_EQ(avcc_to_annex_b(Bytes{1, 0x42, 0, 0x1e, 0xff, 0xe1, 0, 0, 0}), (Bytes{0, 0, 0, 1}));
}

TEST(FindParameterSets, TheLastOfEachWins) {
    const Bytes au = {0, 0, 1, 0x67, 1, 0, 0, 1, 0x67, 2, 0, 0, 1, 0x68, 3, 0, 0, 1, 0x65, 4};
    const auto sets = find_parameter_sets(au);
    ASSERT_TRUE(sets.has_value());
    EXPECT_EQ(sets->sps, (Bytes{0x67, 2}));
    EXPECT_EQ(sets->pps, (Bytes{0x68, 3}));
    EXPECT_FALSE(find_parameter_sets(Bytes{0, 0, 1, 0x67, 1}).has_value());
}

}  // namespace
}  // namespace tandra::output::h264
