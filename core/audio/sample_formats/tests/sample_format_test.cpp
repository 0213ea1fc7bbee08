#include "audio/sample_formats/sample_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tandra::audio {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(SampleFormat, CapturedSamplesScaleByExactPowersOfTwo) {
    struct Case {
        const char* what;
        float got;
        float want;
    };
    const Case cases[] = {
        {"u8 128 is silence", capture_sample_u8(128), 0.0f},
        {"u8 0", capture_sample_u8(0), -1.0f},
        {"u8 255", capture_sample_u8(255), 0.9921875f},
        {"i8 -128", capture_sample_s8(-128), -1.0f},
        {"i8 127", capture_sample_s8(127), 0.9921875f},
        {"i16 32767", capture_sample_s16(32767), 0.999969482421875f},
        {"i16 -32768", capture_sample_s16(-32768), -1.0f},
        {"u16 0", capture_sample_u16(0), -1.0f},
        {"u16 32768 is silence", capture_sample_u16(32768), 0.0f},
        {"u16 65535", capture_sample_u16(65535), 0.999969482421875f},
        // Rounded to a float before scaling.
        {"i32 2147483647", capture_sample_s32(2147483647), 1.0f},
        {"i32 minimum", capture_sample_s32(std::numeric_limits<int32_t>::min()), -1.0f},
        {"i32 1", capture_sample_s32(1), 0x1p-31f},
        {"f32 passes", capture_sample_f32(0.25f), 0.25f},
        {"f32 NaN is silence", capture_sample_f32(nan), 0.0f},
        {"f64 rounds to float", capture_sample_f64(0.1), 0.1f},
        {"f64 NaN is silence", capture_sample_f64(std::nan("")), 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
    }
}

TEST(SampleFormat, PlayedSamplesSaturateAtFullScaleAndTruncateTowardZero) {
    struct Case {
        float x;
        int16_t s16;
        uint16_t u16;
        int32_t s32;
    };
    const Case cases[] = {
        {1.0f, 32767, 65535, 2147483647},
        {-1.0f, -32768, 0, std::numeric_limits<int32_t>::min()},
        {2.0f, 32767, 65535, 2147483647},
        {-2.0f, -32768, 0, std::numeric_limits<int32_t>::min()},
        {0.0f, 0, 32768, 0},
        {-0.00001f, 0, 32768, -21474},
        {0.5f, 16384, 49152, 1073741824},
        {nan, 0, 32768, 0},
        {std::numeric_limits<float>::infinity(), 32767, 65535, 2147483647},
        {-std::numeric_limits<float>::infinity(), -32768, 0, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play_sample_s16(c.x), c.s16) << c.x;
        EXPECT_EQ(play_sample_u16(c.x), c.u16) << c.x;
        EXPECT_EQ(play_sample_s32(c.x), c.s32) << c.x;
    }
    EXPECT_EQ(play_sample_f32(nan), 0.0f);
}

TEST(SampleFormat, BuffersConvertSampleBySampleInEveryFormat) {
    const int16_t s16[] = {0, 16384, -32768, 32767};
    std::vector<float> out(4);
    convert_captured(SampleFormat::S16, reinterpret_cast<const std::byte*>(s16), out.data(), 4);
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.5f, -1.0f, 0.999969482421875f}));

    const uint8_t u8[] = {128, 0, 255};
    convert_captured(SampleFormat::U8, reinterpret_cast<const std::byte*>(u8), out.data(), 3);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(out[2], 0.9921875f);

    const float played[] = {1.0f, -1.0f, nan};
    uint16_t u16[3];
    convert_played(SampleFormat::U16, played, reinterpret_cast<std::byte*>(u16), 3);
    EXPECT_EQ(u16[0], 65535);
    EXPECT_EQ(u16[1], 0);
    EXPECT_EQ(u16[2], 32768);
    int32_t s32[3];
    convert_played(SampleFormat::S32, played, reinterpret_cast<std::byte*>(s32), 3);
    EXPECT_EQ(s32[0], 2147483647);
    EXPECT_EQ(s32[2], 0);
}

}  // namespace
}  // namespace tandra::audio
