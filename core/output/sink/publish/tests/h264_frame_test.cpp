#include "output/sink/publish/h264_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::output {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes parameters = {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xce};

Bytes frame(const Bytes& packet, bool keyframe, const Bytes& sets = parameters) {
    return h264_frame_for_publish(packet, keyframe, sets);
}

Bytes joined(const Bytes& a, const Bytes& b) {
    Bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

TEST(H264FrameForPublish, AKeyframeWithAThreeByteStartCodeGetsTheParameterSetsInFront) {
    EXPECT_EQ(frame({0, 0, 1, 0x65, 0x88, 0x84}, true),
              joined(parameters, {0, 0, 0, 1, 0x65, 0x88, 0x84}));
}

TEST(H264FrameForPublish, AKeyframeThatHoldsItsOwnSequenceParameterSetGetsNoSecondCopy) {
    const Bytes own = {0, 0, 0, 1, 0x67, 0x64, 0, 0, 0, 1, 0x68, 0xee, 0, 0, 0, 1, 0x65, 0x88};
    EXPECT_EQ(frame(own, true), own);
    const Bytes length_prefixed = {0, 0, 0, 2, 0x67, 0x64, 0, 0, 0, 2, 0x65, 0x88};
    EXPECT_EQ(frame(length_prefixed, true),
              (Bytes{0, 0, 0, 1, 0x67, 0x64, 0, 0, 0, 1, 0x65, 0x88}));
}

TEST(H264FrameForPublish, ANonKeyframeNeverGetsParameterSets) {
    EXPECT_EQ(frame({0, 0, 0, 1, 0x41, 0x9a}, false), (Bytes{0, 0, 0, 1, 0x41, 0x9a}));
}

TEST(H264FrameForPublish, LengthPrefixedUnitsGetStartCodes) {
    EXPECT_EQ(frame({0, 0, 0, 2, 0x41, 0x9a}, false), (Bytes{0, 0, 0, 1, 0x41, 0x9a}));
    EXPECT_EQ(frame({0, 0, 0, 2, 0x41, 0x9a, 0, 0, 0, 1, 0x06}, false),
              (Bytes{0, 0, 0, 1, 0x41, 0x9a, 0, 0, 0, 1, 0x06}));
}

TEST(H264FrameForPublish, MixedStartCodesAllBecomeFourBytesLong) {
    EXPECT_EQ(frame({0, 0, 1, 0x09, 0xf0, 0, 0, 0, 1, 0x41, 0x9a, 0, 0, 1, 0x41, 0x9b}, false),
              (Bytes{0, 0, 0, 1, 0x09, 0xf0, 0, 0, 0, 1, 0x41, 0x9a, 0, 0, 0, 1, 0x41, 0x9b}));
}

TEST(H264FrameForPublish, TrailingZeroWordsAreRemoved) {
    EXPECT_EQ(frame({0, 0, 0, 1, 0x41, 0x9a, 0, 0}, false), (Bytes{0, 0, 0, 1, 0x41, 0x9a}));
}

TEST(H264FrameForPublish, ALengthRunningPastTheEndEndsTheUnits) {
    EXPECT_EQ(frame({0, 0, 0, 2, 0x41, 0x9a, 0, 0, 0, 9, 0x41}, false),
              (Bytes{0, 0, 0, 1, 0x41, 0x9a}));
}

TEST(H264FrameForPublish, ShortDataThatIsNotAnnexBGivesOnlyTheParameterSetsOfAKeyframe) {
    EXPECT_EQ(frame({0, 0, 2}, true), parameters);
    EXPECT_EQ(frame({0, 0, 2}, false), Bytes{});
    EXPECT_EQ(frame({}, true, {}), Bytes{});
}

TEST(AnnexBParameters, AConfigurationRecordIsUnpacked) {
    const Bytes record = {1, 0x42, 0, 0x1e, 0xff, 0xe1, 0, 2, 0x67, 0x42, 1, 0, 2, 0x68, 0xce};
    EXPECT_EQ(annex_b_parameters(record), parameters);
}

TEST(AnnexBParameters, AnnexBHeaderDataIsKeptAsItIs) {
    EXPECT_EQ(annex_b_parameters(parameters), parameters);
}

TEST(AnnexBParameters, ATruncatedRecordKeepsTheWholeSetsBeforeTheCut) {
    const Bytes record = {1, 0x42, 0, 0x1e, 0xff, 0xe1, 0, 2, 0x67, 0x42, 1, 0, 9, 0x68};
    EXPECT_EQ(annex_b_parameters(record), (Bytes{0, 0, 0, 1, 0x67, 0x42}));
}

}  // namespace
}  // namespace tandra::output
