#include "audio/filters/equalizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tandra::audio {
namespace {

std::array<EqBand, eq_band_count> one_band(EqBand band) {
    std::array<EqBand, eq_band_count> bands{};
    bands[0] = band;
    return bands;
}

EqSection section_of(EqBand band) {
    Equalizer eq;
    set_eq_bands(eq, one_band(band));
    return eq.sections[0];
}

void expect_same_coefficients(const EqSection& a, const EqSection& b, const char* what) {
    // Settings are 32-bit floats: 0.1F is not quite 0.1.
    EXPECT_NEAR(a.b0, b.b0, 1e-7) << what;
    EXPECT_NEAR(a.b1, b.b1, 1e-7) << what;
    EXPECT_NEAR(a.b2, b.b2, 1e-7) << what;
    EXPECT_NEAR(a.a1, b.a1, 1e-7) << what;
    EXPECT_NEAR(a.a2, b.a2, 1e-7) << what;
}

TEST(Equalizer, SettingsOutOfRangeActAsTheNearestInRange) {
    const uint8_t peak = static_cast<uint8_t>(EqKind::Peak);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        EqBand band;
        EqBand same_as;
    };
    for (const Case& c : {
             Case{"30000 Hz", {30000, 6, 1, peak, true}, {23520, 6, 1, peak, true}},
             Case{"5 Hz", {5, 6, 1, peak, true}, {10, 6, 1, peak, true}},
             Case{"q 0", {1000, 6, 0, peak, true}, {1000, 6, 0.1F, peak, true}},
             Case{"q 50", {1000, 6, 50, peak, true}, {1000, 6, 20, peak, true}},
             Case{"+80 dB", {1000, 80, 1, peak, true}, {1000, 60, 1, peak, true}},
             Case{"NaN frequency", {nan, 6, 1, peak, true}, {1000, 6, 1, peak, true}},
             Case{"kind 9", {1000, 6, 1, 9, true}, {1000, 6, 1, 0, true}},
         }) {
        expect_same_coefficients(section_of(c.band), section_of(c.same_as), c.what);
    }
    // A gain that is not a number is 0 dB: a peak passes the sound through.
    const EqSection flat = section_of({1000, nan, 1, peak, true});
    EXPECT_NEAR(flat.b0, 1.0, 1e-12);
    EXPECT_NEAR(flat.b1, flat.a1, 1e-12);
    EXPECT_NEAR(flat.b2, flat.a2, 1e-12);
}

TEST(Equalizer, DisabledBandsPassTheSoundThrough) {
    Equalizer eq;
    set_eq_bands(eq, {});
    std::vector<float> block = {0.25F, -0.5F, 1.0F, 0.0F};
    const std::vector<float> input = block;
    process_eq(eq, block, 2);
    EXPECT_EQ(block, input);
    process_eq(eq, block, 0);
    EXPECT_EQ(block, input);
}

TEST(Equalizer, ThreeBandLevels) {
    struct Case {
        float low, mid, high;
        float gain;
    };
    for (const Case& c : {Case{6, 6, 6, 1.9952623F}, Case{0, 30, 0, 10.0F},
                          Case{0, std::numeric_limits<float>::infinity(), 0, 1.0F}}) {
        Equalizer eq;
        set_three_band_eq(eq, c.low, c.mid, c.high);
        EXPECT_FLOAT_EQ(eq.gain, c.gain);
    }
    // Equal levels leave both shelves flat: a constant passes scaled by the gain alone.
    Equalizer eq;
    set_three_band_eq(eq, 6, 6, 6);
    std::vector<float> block(960, 0.1F);
    process_eq(eq, block, 480);
    EXPECT_NEAR(block[958], 0.1F * 1.9952623F, 1e-5F);
    // Mid at 30 dB acts as 20: the low shelf sits 20 dB below it.
    Equalizer high_mid;
    set_three_band_eq(high_mid, 0, 30, 0);
    Equalizer reference;
    std::array<EqBand, eq_band_count> bands{};
    bands[0] = {800, -20, 0.70710677F, 0, true};
    bands[1] = {5000, -20, 0.70710677F, 1, true};
    set_eq_bands(reference, bands);
    expect_same_coefficients(high_mid.sections[0], reference.sections[0], "low shelf");
    expect_same_coefficients(high_mid.sections[1], reference.sections[1], "high shelf");
}

// A resonant low band would otherwise ring on at about 1e-18 for ever.
TEST(Equalizer, StateDecaysToExactZeros) {
    Equalizer eq;
    set_eq_bands(eq, one_band({100, 12, 4, static_cast<uint8_t>(EqKind::Peak), true}));
    std::vector<float> block(960, 1.0e30F);
    process_eq(eq, block, 480);
    for (int i = 0; i < 2000; ++i) {
        std::fill(block.begin(), block.end(), 0.0F);
        process_eq(eq, block, 480);
    }
    EXPECT_EQ(eq.sections[0].left_s1, 0.0);
    EXPECT_EQ(eq.sections[0].right_s2, 0.0);
    EXPECT_EQ(block[959], 0.0F);
}

TEST(Equalizer, ANonNumberSampleDoesNotStickInTheState) {
    Equalizer eq;
    set_three_band_eq(eq, 3, 0, -3);
    std::vector<float> block(960, 0.0F);
    block[0] = std::numeric_limits<float>::quiet_NaN();
    block[1] = std::numeric_limits<float>::infinity();
    process_eq(eq, block, 480);
    std::fill(block.begin(), block.end(), 0.5F);
    process_eq(eq, block, 480);
    for (float sample : block) {
        ASSERT_TRUE(std::isfinite(sample));
    }
}

TEST(Equalizer, ASectionWhoseStateIsNoLongerFiniteStartsAgain) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double broken : {nan, inf, -inf}) {
        Equalizer eq;
        set_three_band_eq(eq, 6, 6, 6);
        eq.sections[0].left_s1 = broken;
        eq.sections[1].right_s2 = broken;
        std::vector<float> block(960, 0.1F);
        process_eq(eq, block, 480);
        for (const EqSection& section : eq.sections) {
            EXPECT_TRUE(std::isfinite(section.left_s1) && std::isfinite(section.left_s2) &&
                        std::isfinite(section.right_s1) && std::isfinite(section.right_s2))
                << broken;
        }
        std::fill(block.begin(), block.end(), 0.1F);
        process_eq(eq, block, 480);
        EXPECT_NEAR(block[958], 0.1F * 1.9952623F, 1e-5F) << broken;
        EXPECT_NEAR(block[959], 0.1F * 1.9952623F, 1e-5F) << broken;
    }
}

TEST(Equalizer, AFrameCountPastTheBufferIsCut) {
    Equalizer eq;
    set_three_band_eq(eq, 0, 6, 0);
    std::vector<float> block(4, 0.5F);
    process_eq(eq, block, 1000);  // sanitizers would report a write past the end
    EXPECT_GT(block[3], 0.5F);
}

}  // namespace
}  // namespace tandra::audio
