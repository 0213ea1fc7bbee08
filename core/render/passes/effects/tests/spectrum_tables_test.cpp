#include "render/passes/effects/spectrum_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::render {
namespace {

void expect_table(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-6) << "index " << i;
    }
}

TEST(SpectrumWindow, KindsGiveTheirCoefficients) {
    expect_table(spectrum_window(1, 5), {0, 0.5f, 1, 0.5f, 0});
    expect_table(spectrum_window(0, 4), {1, 1, 1, 1});
    expect_table(spectrum_window(2, 3), {0.08f, 1.0f, 0.08f});
    expect_table(spectrum_window(3, 3), {0.0f, 1.0f, 0.0f});
    expect_table(spectrum_window(4, 3), {0.00006f, 1.0f, 0.00006f});
    // Any kind above 4 is Blackman-Harris.
    EXPECT_EQ(spectrum_window(7, 9), spectrum_window(4, 9));
}

TEST(SpectrumWindow, OneSampleAndNoSamples) {
    // A one-sample block would divide by zero in the formula: it passes its sample unchanged.
    for (WindowKind kind : {0u, 1u, 2u, 3u, 4u}) {
        EXPECT_EQ(spectrum_window(kind, 1), std::vector<float>{1.0f}) << kind;
    }
    EXPECT_TRUE(spectrum_window(1, 0).empty());
}

TEST(SpectrumWindow, GainIsTheSumWithAFloor) {
    auto rectangular = spectrum_window(0, 8);
    EXPECT_EQ(window_gain(rectangular), 8.0f);
    EXPECT_EQ(window_gain(std::vector<float>{0, 0}), 0.000000001f);
    EXPECT_EQ(window_gain({}), 0.000000001f);
}

TEST(BandEdges, LogarithmicAndLinearSpacing) {
    auto log_edges = band_edges(0, 2, 2, 20, 20000, true);
    ASSERT_EQ(log_edges.size(), 3u);
    EXPECT_FLOAT_EQ(log_edges[0], 20);
    EXPECT_NEAR(log_edges[1], 632.5, 0.1);
    EXPECT_NEAR(log_edges[2], 20000, 0.01);
    EXPECT_EQ(band_edges(0, 2, 2, 20, 20000, false), (std::vector<float>{20, 10010, 20000}));
    EXPECT_EQ(band_edges(1, 1, 2, 20, 20000, false), (std::vector<float>{10010}));
    EXPECT_TRUE(band_edges(3, 2, 2, 20, 20000, true).empty());
}

TEST(BandEdges, TheAnalyserCutsTheTopAt24Kilohertz) {
    EXPECT_EQ(visualizer_band_edges(2, 0, 30000, false), (std::vector<float>{0, 12000, 24000}));
    EXPECT_EQ(visualizer_band_edges(1, 100, 8000, true), (std::vector<float>{100, 8000}));
}

TEST(BandEdges, DegenerateInputsGiveFiniteEdges) {
    // No bars: t would be 0 / 0.
    EXPECT_EQ(band_edges(0, 0, 0, 20, 20000, true), std::vector<float>{20});
    EXPECT_EQ(band_edges(0, 0, 0, 20, 20000, false), std::vector<float>{20});
    // A low frequency of zero or below has no logarithm: the edges are spaced linearly.
    EXPECT_EQ(band_edges(0, 2, 2, 0, 20000, true), (std::vector<float>{0, 10000, 20000}));
    EXPECT_EQ(band_edges(0, 2, 2, -20, 20, true), (std::vector<float>{-20, 0, 20}));
}

}  // namespace
}  // namespace tandra::render
