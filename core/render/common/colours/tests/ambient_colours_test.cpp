#include "render/common/colours/ambient_colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/common/colours/aurora_report.h"
#include "render/common/colours/srgb.h"

namespace tandra::render {
namespace {

Uuid id_of(uint8_t last) {
    Uuid id;
    id.bytes[15] = last;
    return id;
}

TEST(AmbientColours, SamplesAreUnpremultipliedAndEncoded) {
    std::vector<AmbientSample> samples{{0.5f, 0.25f, 0, 0.5f},
                                       {0.3f, 0.3f, 0.3f, 0.0009f},
                                       {0.5f, 0.5f, 0.5f, 2.0f},
                                       {-0.2f, 0.0f, 0.1f, 1.0f}};
    auto colours = ambient_display_colours(samples);
    ASSERT_EQ(colours.size(), 3u);  // the nearly transparent sample is dropped
    EXPECT_NEAR(colours[0][0], 1.0f, 1e-6);
    EXPECT_NEAR(colours[0][1], 0.7354f, 1e-4);
    EXPECT_EQ(colours[0][2], 0.0f);
    // Alpha above 1 counts as 1: the channels are not divided by 2.
    EXPECT_NEAR(colours[1][0], srgb_encode(0.5f), 1e-7);
    EXPECT_EQ(colours[2][0], 0.0f);
    EXPECT_NEAR(colours[2][2], srgb_encode(0.1f), 1e-7);
    EXPECT_EQ(ambient_channel(colours, ColourChannel::green),
              (std::vector<float>{colours[0][1], colours[1][1], colours[2][1]}));
}

TEST(AmbientColours, ReportShowsHueAtFullBrightness) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<AmbientEntry> entries{{id_of(1), 7, {0, 0, 0}, 0.5f},
                                      {id_of(2), 0, {0.2f, 0.1f, 0.05f}, 0.25f},
                                      {id_of(3), 1, {-0.5f, 0.4f, 0.0f}, 1.0f},
                                      {id_of(4), 1, {nan, 0.4f, 0.2f}, 1.0f}};
    auto rows = ambient_report(entries);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (AmbientReportRow{id_of(1), {0, 0, 0}, 0.5f, 7}));
    EXPECT_EQ(rows[1].colour[0], srgb_encode(1.0f));
    EXPECT_NEAR(rows[1].colour[0], 1.0f, 1e-6);
    EXPECT_EQ(rows[1].colour[1], srgb_encode(0.1f / 0.2f));
    EXPECT_EQ(rows[1].colour[2], srgb_encode(0.05f / 0.2f));
    EXPECT_EQ(rows[1].level, 0.25f);
    EXPECT_EQ(rows[2].colour[0], 0.0f);  // a negative channel reports 0
    // A NaN channel is passed over for the brightest and itself reports 0.
    EXPECT_EQ(rows[3].colour[0], 0.0f);
    EXPECT_NEAR(rows[3].colour[1], 1.0f, 1e-6);
}

TEST(AuroraReport, BandsAreEncodedWithoutDividingByAlpha) {
    AuroraBand band{};
    band[9] = 0.5f;
    band[10] = 0;
    band[11] = -1;
    band[12] = 0.3f;
    AuroraBand bright{};
    bright[9] = 2.0f;
    bright[10] = std::numeric_limits<float>::quiet_NaN();
    bright[12] = 1;
    std::vector<AuroraBand> bands{band, bright};
    std::vector<AuroraEntry> auroras{{id_of(1), bands}, {id_of(2), {}}};
    auto rows = aurora_colour_report(auroras, [](const Uuid& id) -> std::optional<bool> {
        if (id == id_of(1)) {
            return true;
        }
        return std::nullopt;
    });
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].colours.size(), 2u);
    EXPECT_NEAR(rows[0].colours[0][0], 0.7354f, 1e-4);
    EXPECT_EQ(rows[0].colours[0][1], 0.0f);
    EXPECT_EQ(rows[0].colours[0][2], 0.0f);
    EXPECT_EQ(rows[0].colours[0][3], 0.3f);
    EXPECT_GT(rows[0].colours[1][0], 1.0f);  // not clamped at 1
    EXPECT_EQ(rows[0].colours[1][1], 0.0f);
    EXPECT_TRUE(rows[0].flag);
    EXPECT_TRUE(rows[1].colours.empty());
    EXPECT_FALSE(rows[1].flag);  // no entry in the flag table
}

}  // namespace
}  // namespace tandra::render
