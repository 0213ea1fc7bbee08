#include "output/encoder_budget.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tandra::output {
namespace {

TEST(EncoderKind, IsReadFromTheNameInAFixedOrder) {
    const struct {
        const char* name;
        EncoderKind kind;
    } cases[] = {
        {"x264", EncoderKind::Software},
        {"libx264", EncoderKind::Software},
        {"LibOpenH264", EncoderKind::Software},
        {"libsvtav1", EncoderKind::Software},
        {"libaom-av1", EncoderKind::Software},
        {"h264_nvenc", EncoderKind::Nvenc},
        {"H264_NVENC", EncoderKind::Nvenc},
        {"h264_amf", EncoderKind::Amf},
        {"h264_qsv", EncoderKind::Qsv},
        {"h264_videotoolbox", EncoderKind::VideoToolbox},
        {"h264_vaapi", EncoderKind::Vaapi},
        {"h264_v4l2m2m", EncoderKind::Other},
        {"", EncoderKind::Other},
        // The earlier test wins for a name carrying two kinds.
        {"x264_over_nvenc", EncoderKind::Software},
        {"amf_nvenc", EncoderKind::Nvenc},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(encoder_kind(test.name), test.kind) << test.name;
    }
}

TEST(EncodeLoads, RoundTheRateAndCountEachRendition) {
    const struct {
        uint32_t num, den, fps;
    } rates[] = {{30000, 1001, 30}, {60000, 1001, 60}, {25, 0, 25},
                 {1, 2, 1},         {1, 3, 0},         {4'294'967'295u, 1, 4'294'967'295u}};
    for (const auto& rate : rates) {
        EXPECT_EQ(rounded_fps(rate.num, rate.den), rate.fps) << rate.num << "/" << rate.den;
    }

    std::vector<EncodeLoad> loads;
    const EncodeSettings settings{
        "h264_nvenc", 1920, 1080, 60000, 1001, {{1280, 720, 2}, {640, 360, 0}, {320, 180, 7}}};
    add_encode_loads(loads, EncoderKind::Nvenc, settings);
    const std::vector<EncodeLoad> expected{{EncoderKind::Nvenc, 1920, 1080, 60},
                                           {EncoderKind::Nvenc, 1280, 720, 30},
                                           // a divisor of 0 takes every frame
                                           {EncoderKind::Nvenc, 640, 360, 60},
                                           {EncoderKind::Nvenc, 320, 180, 8}};
    EXPECT_EQ(loads, expected);
}

TEST(EncodeLoads, OfOneKindKeepTheirOrder) {
    const std::vector<EncodeLoad> loads{{EncoderKind::Nvenc, 1, 1, 1},
                                        {EncoderKind::Software, 2, 2, 2},
                                        {EncoderKind::Nvenc, 3, 3, 3}};
    EXPECT_EQ(loads_of_kind(loads, EncoderKind::Nvenc),
              (std::vector<FrameLoad>{{1, 1, 1}, {3, 3, 3}}));
    EXPECT_TRUE(loads_of_kind(loads, EncoderKind::Qsv).empty());
}

TEST(EncoderBudget, LimitsOfConcurrentEncodesByKind) {
    EXPECT_EQ(concurrent_encode_limit(EncoderKind::Nvenc), 5u);
    EXPECT_EQ(concurrent_encode_limit(EncoderKind::Amf), 4u);
    for (EncoderKind kind : {EncoderKind::Software, EncoderKind::Qsv, EncoderKind::VideoToolbox,
                             EncoderKind::Vaapi, EncoderKind::Other}) {
        EXPECT_EQ(concurrent_encode_limit(kind), 3u);
    }
}

// A small encode, so only the count decides.
constexpr FrameLoad small{640, 360, 30};

TEST(EncoderBudget, CountOfEncodesAllowedFallsWithTheProcessorsLoad) {
    const struct {
        EncoderKind kind;
        size_t count;
        float busy;
        uint32_t limit;
        bool passes;
    } cases[] = {
        {EncoderKind::Software, 3, 70, 3, true},
        {EncoderKind::Software, 4, 10, 0, false},
        {EncoderKind::Software, 3, 71, 3, false},
        {EncoderKind::Software, 2, 85, 3, true},
        {EncoderKind::Software, 2, 86, 3, false},
        {EncoderKind::Software, 1, 100, 3, true},
        {EncoderKind::Nvenc, 3, 65, 5, true},
        {EncoderKind::Nvenc, 3, 66, 5, false},
        {EncoderKind::Nvenc, 2, 85, 5, true},
        {EncoderKind::Nvenc, 2, 86, 5, false},
        {EncoderKind::Qsv, 3, 0, 2, false},
        {EncoderKind::Qsv, 3, 0, 0, true},
        {EncoderKind::Software, 2, 85.1f, 3, false},
        // a busy share that is not a number leaves every tier open
        {EncoderKind::Software, 3, std::numeric_limits<float>::quiet_NaN(), 3, true},
    };
    for (const auto& test : cases) {
        const std::vector<FrameLoad> loads(test.count, small);
        const std::optional<std::string> refusal =
            encoder_budget_test(loads, test.busy, test.kind, test.limit);
        EXPECT_EQ(!refusal.has_value(), test.passes)
            << static_cast<int>(test.kind) << " x" << test.count << " at " << test.busy << "%";
        if (refusal) {
            EXPECT_EQ(*refusal, no_capacity_text);
        }
    }
}

TEST(EncoderBudget, CardEncodersAreWeighedByPixelsASecond) {
    constexpr FrameLoad hd60{1920, 1080, 60};   // one unit
    constexpr FrameLoad uhd60{3840, 2160, 60};  // four units
    const struct {
        EncoderKind kind;
        std::vector<FrameLoad> loads;
        float busy;
        std::optional<std::string> refusal;
    } cases[] = {
        {EncoderKind::Nvenc, {uhd60}, 50, std::nullopt},
        {EncoderKind::Nvenc,
         {uhd60, small},
         50,
         "couldn't start both canvases: the encoder budget needs 4.06 units, but only 4.00 are "
         "available"},
        {EncoderKind::Nvenc,
         {hd60, hd60, hd60},
         66,
         "couldn't start both canvases: the encoder has no capacity for another recording"},
        {EncoderKind::Nvenc, {hd60, hd60}, 66, std::nullopt},
        {EncoderKind::Nvenc,
         {uhd60},
         66,
         "couldn't start both canvases: the encoder budget needs 4.00 units, but only 2.80 are "
         "available"},
        {EncoderKind::Nvenc,
         {uhd60},
         90,
         "couldn't start both canvases: the encoder budget needs 4.00 units, but only 2.00 are "
         "available"},
        {EncoderKind::Amf, {hd60, hd60, hd60}, 0, std::nullopt},
        {EncoderKind::Qsv,
         {uhd60},
         0,
         "couldn't start both canvases: the encoder budget needs 4.00 units, but only 3.00 are "
         "available"},
        {EncoderKind::Vaapi, {hd60, hd60}, 0, std::nullopt},
        {EncoderKind::VideoToolbox,
         {hd60, hd60},
         0,
         "couldn't start both canvases: the encoder budget needs 2.00 units, but only 1.60 are "
         "available"},
        {EncoderKind::Other, {hd60, hd60, FrameLoad{1920, 1080, 30}}, 0, std::nullopt},
        {EncoderKind::Other,
         {hd60, hd60, FrameLoad{1920, 1080, 31}},
         0,
         "couldn't start both canvases: the encoder budget needs 2.52 units, but only 2.50 are "
         "available"},
        {EncoderKind::Other,
         {hd60, FrameLoad{1080, 1920, 60}},
         70,
         "couldn't start both canvases: the encoder budget needs 2.00 units, but only 1.75 are "
         "available"},
        {EncoderKind::Other, {hd60, FrameLoad{1080, 1920, 60}}, 90, std::string(no_capacity_text)},
        // a fraction above a tier is above it
        {EncoderKind::Nvenc,
         {uhd60},
         65.5f,
         "couldn't start both canvases: the encoder budget needs 4.00 units, but only 2.80 are "
         "available"},
        // The processor carries software encodes: their pixels are never weighed.
        {EncoderKind::Software, {uhd60, uhd60, uhd60}, 0, std::nullopt},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(encoder_budget_test(test.loads, test.busy, test.kind,
                                      concurrent_encode_limit(test.kind)),
                  test.refusal)
            << static_cast<int>(test.kind) << " at " << test.busy << "%";
    }
}

TEST(EncoderBudget, HugeLoadsDoNotWrapToSmallOnes) {
    const std::vector<FrameLoad> loads{{4'294'967'295u, 4'294'967'295u, 4'294'967'295u}};
    const std::optional<std::string> refusal = encoder_budget_test(loads, 0, EncoderKind::Nvenc, 5);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_TRUE(refusal->starts_with("couldn't start both canvases: the encoder budget needs "));
}

}  // namespace
}  // namespace tandra::output
