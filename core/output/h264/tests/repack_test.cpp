#include "output/h264/repack.h"

#include <gtest/gtest.h>

#include "output/h264/nal_units.h"

namespace tandra::output::h264 {
namespace {

const Bytes sets = {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xce};

Bytes joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(RepackAnnexB, AKeyframeWithAThreeByteStartCodeIsLedByTheParameterSets) {
    EXPECT_EQ(repack_annex_b(Bytes{0, 0, 1, 0x65, 0x88}, true, sets),
              joined(sets, {0, 0, 0, 1, 0x65, 0x88}));
}

TEST(RepackAnnexB, AKeyframeWithItsOwnSpsGetsNoSecondCopy) {
    const Bytes own = {0, 0, 0, 1, 0x67, 0x64, 0, 0, 0, 1, 0x65, 0x88};
    EXPECT_EQ(repack_annex_b(own, true, sets), own);
}

TEST(RepackAnnexB, ANonKeyframeNeverGetsParameterSets) {
    EXPECT_EQ(repack_annex_b(Bytes{0, 0, 1, 0x41, 0x9a}, false, sets),
              (Bytes{0, 0, 0, 1, 0x41, 0x9a}));
}

TEST(RepackAnnexB, LengthPrefixedUnitsGetStartCodes) {
    EXPECT_EQ(repack_annex_b(Bytes{0, 0, 0, 2, 0x41, 0x9a}, false, sets),
              (Bytes{0, 0, 0, 1, 0x41, 0x9a}));
}

TEST(RepackAnnexB, CabacZeroWordsAreRemoved) {
    EXPECT_EQ(repack_annex_b(Bytes{0, 0, 0, 1, 0x41, 0x9a, 0, 0}, false, {}),
              (Bytes{0, 0, 0, 1, 0x41, 0x9a}));
}

TEST(RepackAnnexB, AnEmptyUnitGivesABareStartCode) {
    EXPECT_EQ(repack_annex_b(Bytes{0, 0, 1, 0, 0, 1, 0x41}, false, {}),
              (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0x41}));
}

TEST(RepackAnnexB, ShortDataThatIsNotAnnexBGivesOnlyTheParameterSetsOfAKeyframe) {
    EXPECT_EQ(repack_annex_b(Bytes{0, 0, 2}, true, sets), sets);
    EXPECT_EQ(repack_annex_b(Bytes{0, 0, 2}, false, sets), Bytes{});
}

}  // namespace
}  // namespace tandra::output::h264
