#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "whip/ladder/encoder_budget.h"
#include "whip/ladder/encoder_kind.h"

namespace tandra::whip {
namespace {

TEST(EncoderKindOf, NamesTable) {
    const std::vector<std::pair<const char*, EncoderKind>> table{
        {"libx264", EncoderKind::Software},
        {"libopenh264", EncoderKind::Software},
        {"libsvtav1", EncoderKind::Software},
        {"libaom-av1", EncoderKind::Software},
        {"h264_nvenc", EncoderKind::Nvenc},
        {"h264_amf", EncoderKind::Amf},
        {"H264_QSV", EncoderKind::Qsv},
        {"h264_videotoolbox", EncoderKind::VideoToolbox},
        {"h264_vaapi", EncoderKind::Vaapi},
        {"", EncoderKind::UnknownHardware},
        {"h264_v4l2m2m", EncoderKind::UnknownHardware},
        {"amf_nvenc", EncoderKind::Nvenc},
        {"X264_NVENC", EncoderKind::Software},
    };
    for (const auto& [name, kind] : table)
        EXPECT_EQ(encoder_kind_of(name), kind) << name;
}

TEST(EncoderKind, DisplayNamesAndBaseBudgets) {
    struct Row {
        EncoderKind kind;
        AppleSiliconClass apple;
        const char* name;
        double base;
    };
    const std::vector<Row> table{
        {EncoderKind::Software, AppleSiliconClass::NotAppleSilicon, "software", 4.0},
        {EncoderKind::Nvenc, AppleSiliconClass::NotAppleSilicon, "NVENC", 4.0},
        {EncoderKind::Amf, AppleSiliconClass::NotAppleSilicon, "AMF", 3.0},
        {EncoderKind::Qsv, AppleSiliconClass::NotAppleSilicon, "Quick Sync", 3.0},
        {EncoderKind::VideoToolbox, AppleSiliconClass::NotAppleSilicon, "VideoToolbox", 1.6},
        {EncoderKind::VideoToolbox, AppleSiliconClass::Base, "VideoToolbox", 1.6},
        {EncoderKind::VideoToolbox, AppleSiliconClass::Pro, "VideoToolbox", 3.0},
        {EncoderKind::VideoToolbox, AppleSiliconClass::Max, "VideoToolbox", 4.0},
        {EncoderKind::VideoToolbox, AppleSiliconClass::Ultra, "VideoToolbox", 6.0},
        {EncoderKind::Vaapi, AppleSiliconClass::Ultra, "VA-API", 3.0},
        {EncoderKind::UnknownHardware, AppleSiliconClass::Ultra, "unknown hardware", 2.5},
    };
    for (const Row& row : table) {
        EXPECT_EQ(kind_display_name(row.kind), row.name);
        EXPECT_DOUBLE_EQ(base_budget(row.kind, row.apple), row.base) << row.name;
    }
    EXPECT_EQ(apple_class_text(AppleSiliconClass::Pro), "Apple silicon Pro");
    EXPECT_EQ(apple_class_text(AppleSiliconClass::Base), "Apple silicon (base)");
    EXPECT_FALSE(is_hardware(EncoderKind::Software));
    EXPECT_TRUE(is_hardware(EncoderKind::UnknownHardware));
}

TEST(LoadCeiling, ByLoadAndKind) {
    struct Row {
        EncoderKind kind;
        float cpu;
        uint64_t ceiling;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Row> table{
        {EncoderKind::Nvenc, 85.5f, 1},    {EncoderKind::Nvenc, 85, 2},
        {EncoderKind::Nvenc, 65.5f, 2},    {EncoderKind::Nvenc, 65, 3},
        {EncoderKind::Software, 86, 1},    {EncoderKind::Software, 85, 2},
        {EncoderKind::Software, 70.5f, 2}, {EncoderKind::Software, 70, 3},
        {EncoderKind::Software, 66, 3},    {EncoderKind::Amf, nan, 3},
        {EncoderKind::Software, nan, 3},
    };
    for (const Row& row : table) {
        EXPECT_EQ(load_ceiling({.cpu_percent = row.cpu, .kind = row.kind}), row.ceiling)
            << kind_display_name(row.kind) << " " << row.cpu;
    }
    EXPECT_DOUBLE_EQ(cpu_factor(86), 0.5);
    EXPECT_DOUBLE_EQ(cpu_factor(85), 0.7);
    EXPECT_DOUBLE_EQ(cpu_factor(65.1f), 0.7);
    EXPECT_DOUBLE_EQ(cpu_factor(65), 1.0);
    EXPECT_DOUBLE_EQ(cpu_factor(std::numeric_limits<float>::quiet_NaN()), 1.0);
}

TEST(PixelBudget, TheTopRungIsFreeAndOptionalRungsFitInOrder) {
    const std::vector<Rung> rungs{{1920, 1080, 60, 0}, {1920, 1080, 60, 0}, {1280, 720, 30, 0}};
    // AMF at 90 %: 1.5u; the second full 1080p60 rung (1u) fits, the 720p30 after it too.
    PixelBudget b = pixel_budget(rungs, {.cpu_percent = 90, .kind = EncoderKind::Amf});
    EXPECT_EQ(b.fit, 3u);
    EXPECT_DOUBLE_EQ(b.base, 3.0);
    EXPECT_DOUBLE_EQ(b.effective, 1.5);
    EXPECT_NEAR(b.used, 1.0 + 27'648'000.0 / 124'416'000.0, 1e-12);
    EXPECT_DOUBLE_EQ(b.top, 1.0);
    // VideoToolbox on base Apple silicon at 90 %: 0.8u; the 1u rung does not fit, and the
    // 720p30 rung after it is not tried.
    b = pixel_budget(
        rungs,
        {.cpu_percent = 90, .kind = EncoderKind::VideoToolbox, .apple = AppleSiliconClass::Base});
    EXPECT_EQ(b.fit, 1u);
    EXPECT_DOUBLE_EQ(b.used, 0.0);
    EXPECT_TRUE(pixel_budget({}, {.kind = EncoderKind::Nvenc}).fit == 0);
}

TEST(PixelBudget, ScalingFromALargerOutputCostsAPenaltyWithAFloor) {
    const std::vector<Rung> rungs{{1920, 1080, 60, 0}, {1280, 720, 30, 0}};
    // A 4K output scaled to 1080p60: 3 units more, 0.9 units off.
    PixelBudget b = pixel_budget(
        rungs, {.output_width = 3840, .output_height = 2160, .kind = EncoderKind::Nvenc});
    EXPECT_NEAR(b.scale_penalty, 0.9, 1e-12);
    EXPECT_NEAR(b.effective, 3.1, 1e-12);
    // Unknown hardware: 2.5 - 0.9 = 1.6; at 70 % × 0.7.
    b = pixel_budget(rungs, {.cpu_percent = 70,
                             .output_width = 3840,
                             .output_height = 2160,
                             .kind = EncoderKind::UnknownHardware});
    EXPECT_NEAR(b.effective, 1.6 * 0.7, 1e-12);
    // An 8K output takes 4.8 units off: the floor of 0.5 holds.
    b = pixel_budget(rungs,
                     {.output_width = 7680, .output_height = 4320, .kind = EncoderKind::Amf});
    EXPECT_NEAR(b.scale_penalty, 4.5, 1e-12);
    EXPECT_DOUBLE_EQ(b.effective, 0.5);
    // An output no larger than the top rung, or a zero size: no penalty.
    b = pixel_budget(rungs, {.output_width = 1280, .output_height = 720, .kind = EncoderKind::Amf});
    EXPECT_DOUBLE_EQ(b.scale_penalty, 0.0);
    EXPECT_DOUBLE_EQ(b.effective, 3.0);
    b = pixel_budget(rungs, {.output_width = 3840, .output_height = 0, .kind = EncoderKind::Amf});
    EXPECT_DOUBLE_EQ(b.scale_penalty, 0.0);
}

TEST(FitsOneMore, SessionsLoadAndBudget) {
    const Rung p1080{1920, 1080, 60, 0};
    const std::vector<Rung> two{p1080, p1080};
    EXPECT_TRUE(fits_one_more(
        two, p1080, {.max_sessions = 5, .sessions_in_use = 2, .kind = EncoderKind::Nvenc}));
    // Every encode is charged in full: four 1080p60 encodes need 4u, AMF has 3u.
    const std::vector<Rung> three{p1080, p1080, p1080};
    EXPECT_FALSE(fits_one_more(
        three, p1080, {.max_sessions = 0, .sessions_in_use = 2, .kind = EncoderKind::Amf}));
    EXPECT_TRUE(fits_one_more(two, p1080,
                              {.max_sessions = 0, .sessions_in_use = 2, .kind = EncoderKind::Amf}));
    // The load ceiling: 2 in use at 70 % on hardware (ceiling 2).
    EXPECT_FALSE(fits_one_more(
        two, p1080, {.cpu_percent = 70, .sessions_in_use = 2, .kind = EncoderKind::Nvenc}));
    // The sessions: 3 of 3 in use.
    EXPECT_FALSE(fits_one_more(
        {}, p1080, {.max_sessions = 3, .sessions_in_use = 3, .kind = EncoderKind::Qsv}));
    // Software is measured by the same budget here (4u).
    EXPECT_TRUE(fits_one_more(two, p1080, {.sessions_in_use = 2, .kind = EncoderKind::Software}));
}

TEST(CheckBothCanvases, CapacityAndBudgetTexts) {
    const std::vector<Rung> both{{1920, 1080, 60, 0}, {1080, 1920, 60, 0}};
    EXPECT_EQ(check_both_canvases(both, {.cpu_percent = 70, .kind = EncoderKind::UnknownHardware}),
              "couldn't start both canvases: the encoder budget needs 2.00 units, but only 1.75 "
              "are available");
    EXPECT_EQ(check_both_canvases(both, {.cpu_percent = 90, .kind = EncoderKind::UnknownHardware}),
              "couldn't start both canvases: the encoder has no capacity for another recording");
    EXPECT_EQ(check_both_canvases(both, {.cpu_percent = 20, .kind = EncoderKind::UnknownHardware}),
              std::nullopt);
    EXPECT_EQ(check_both_canvases(both, {.max_sessions = 1, .kind = EncoderKind::Nvenc}),
              std::string(no_capacity_for_both));
    // Software: only the ceiling counts.
    const std::vector<Rung> big{{3840, 2160, 60, 0}, {3840, 2160, 60, 0}};
    EXPECT_EQ(check_both_canvases(big, {.cpu_percent = 20, .kind = EncoderKind::Software}),
              std::nullopt);
    EXPECT_EQ(check_both_canvases(big, {.cpu_percent = 90, .kind = EncoderKind::Software}),
              std::string(no_capacity_for_both));
    // VideoToolbox on Apple silicon Ultra: 6u carry two 4K60 encodes (8u)? No.
    EXPECT_EQ(check_both_canvases(
                  big, {.kind = EncoderKind::VideoToolbox, .apple = AppleSiliconClass::Ultra}),
              "couldn't start both canvases: the encoder budget needs 8.00 units, but only 6.00 "
              "are available");
}

}  // namespace
}  // namespace tandra::whip
