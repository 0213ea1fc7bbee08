#include "output/h264/length_prefixed.h"

#include <gtest/gtest.h>

#include "output/h264/nal_units.h"

namespace tandra::output::h264 {
namespace {

TEST(LengthPrefixedAccessUnit, MixedStartCodesEachGetAFourByteLength) {
    EXPECT_EQ(length_prefixed_access_unit(Bytes{0, 0, 1, 0x09, 0xf0, 0, 0, 0, 1, 0x65, 1, 2, 3}),
              (Bytes{0, 0, 0, 2, 0x09, 0xf0, 0, 0, 0, 4, 0x65, 1, 2, 3}));
}

TEST(LengthPrefixedAccessUnit, DataThatIsNotAnnexBIsCopiedUnchanged) {
    const Bytes data = {0, 0, 2, 0x41, 0x9a};
    EXPECT_EQ(length_prefixed_access_unit(data), data);
}

TEST(AnnexBToLengthPrefixed, SeiAndDelimitersAreLeftOut) {
    const Bytes au = {0, 0,    0,    1, 0x09, 0xf0, 0,    0,    0, 1, 0x06, 5,    0,    0,   0,
                      1, 0x67, 0x42, 0, 0,    1,    0x68, 0xce, 0, 0, 1,    0x65, 0x88, 0x84};
    EXPECT_EQ(annexb_to_length_prefixed(au), (Bytes{0, 0, 0, 2, 0x67, 0x42, 0, 0, 0, 2, 0x68, 0xce,
                                                    0, 0, 0, 3, 0x65, 0x88, 0x84}));
    EXPECT_TRUE(annexb_to_length_prefixed(Bytes{1, 2, 3, 4}).empty());
}

TEST(IsIdrAccessUnit, LooksForAnIdrSlice) {
    EXPECT_TRUE(is_idr_access_unit(Bytes{0, 0, 1, 0x67, 0x42, 0, 0, 1, 0x65, 0x88}));
    EXPECT_FALSE(is_idr_access_unit(Bytes{0, 0, 1, 0x41, 0x9a}));
}

}  // namespace
}  // namespace tandra::output::h264
