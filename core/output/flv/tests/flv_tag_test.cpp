#include "output/flv/flv_tag.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include "output/flv/flv_time.h"

namespace tandra::output::flv {
namespace {

TEST(FlvTag, TheHeadTheBodyAndThePreviousTagSize) {
    const auto tag = flv_tag(tag_video, 0x12345678, Bytes{0xAA, 0xBB});
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(*tag, (Bytes{9, 0, 0, 2, 0x34, 0x56, 0x78, 0x12, 0, 0, 0, 0xAA, 0xBB, 0, 0, 0, 13}));
}

TEST(FlvTag, ABodyOfTheLargestSizeIsFramedAndOneByteMoreRefused) {
    const Bytes largest(max_tag_body, 7);
    const auto tag = flv_tag(tag_audio, 0, largest);
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ((Bytes{tag->begin(), tag->begin() + 4}), (Bytes{8, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ((Bytes{tag->end() - 4, tag->end()}), (Bytes{0x01, 0, 0, 0x0A}));
    const Bytes over(max_tag_body + 1, 7);
    EXPECT_EQ(flv_tag(tag_audio, 0, over).error(), AVERROR_INVALIDDATA);
}

TEST(FlvAudioTag, TheMainTrackIsClassicAac) {
    const auto sequence = flv_audio_tag(AudioTrack::Main, true, 0, Bytes{0x11, 0x90});
    ASSERT_TRUE(sequence.has_value());
    EXPECT_EQ((Bytes{sequence->begin() + 11, sequence->end() - 4}), (Bytes{0xAF, 0, 0x11, 0x90}));
    const auto frame = flv_audio_tag(AudioTrack::Main, false, 21, Bytes{0x21});
    EXPECT_EQ((Bytes{frame->begin() + 11, frame->end() - 4}), (Bytes{0xAF, 1, 0x21}));
}

TEST(FlvAudioTag, TheVodSafeTrackIsAMultitrackTrackWithIdOne) {
    const auto sequence = flv_audio_tag(AudioTrack::VodSafe, true, 0, Bytes{0x11, 0x90});
    ASSERT_TRUE(sequence.has_value());
    EXPECT_EQ((Bytes{sequence->begin() + 11, sequence->end() - 4}),
              (Bytes{0x95, 0x00, 'm', 'p', '4', 'a', 1, 0x11, 0x90}));
    const auto frame = flv_audio_tag(AudioTrack::VodSafe, false, 0, Bytes{0x21});
    EXPECT_EQ((Bytes{frame->begin() + 11, frame->end() - 4}),
              (Bytes{0x95, 0x01, 'm', 'p', '4', 'a', 1, 0x21}));
}

TEST(FlvTime, MillisecondsIn128BitsTruncatedAndSaturated) {
    EXPECT_EQ(milliseconds_of(90000, 1, 90000), 1000);
    EXPECT_EQ(milliseconds_of(1001, 1, 30000), 33);
    EXPECT_EQ(milliseconds_of(-1001, 1, 30000), -33);
    // t x num x 1000 overflows 64 bits here; the quotient does not.
    EXPECT_EQ(milliseconds_of(int64_t{1} << 60, 1000, 1'000'000'000), 1152921504606846);
    EXPECT_EQ(milliseconds_of(INT64_MAX, 1000, 1), INT64_MAX);
    EXPECT_EQ(milliseconds_of(INT64_MIN, 1000, 1), INT64_MIN);
}

}  // namespace
}  // namespace tandra::output::flv
