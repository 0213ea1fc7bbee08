// The visualizer shader's parameter block from settings and frames, and its fingerprint.

#include "render/generated/visualizer/visualizer_params.h"

#include <gtest/gtest.h>

namespace tandra::visualizer {
namespace {

using render::VisualizerLook;

TEST(VisualizerParams, WithoutAFrameTheLayerIsBrightAndEmptyInTheLinearDefaultColour) {
    const VisualizerSettings settings;
    const VisualizerLook p = visualizer_params(settings, nullptr, 800, 225, 800, 225, nullptr);
    EXPECT_EQ(p.head, (render::Vec4{800, 225, 36, 16}));
    EXPECT_EQ(p.look, (render::Vec4{6, 0, 0, 8}));
    EXPECT_NEAR(p.color[0], 0.6584f, 1e-4);
    EXPECT_NEAR(p.color[1], 0.4287f, 1e-4);
    EXPECT_NEAR(p.color[2], 0.0382f, 1e-4);
    EXPECT_EQ(p.color[3], 1.0f);
    EXPECT_EQ(p.more, (render::Vec4{800.0f / 225.0f, 1, 0, 1}));
    EXPECT_EQ(p.fill, (render::Vec4{0, 0, 0, 0}));
    for (const render::Vec4& v : p.left) {
        EXPECT_EQ(v, (render::Vec4{0, 0, 0, 0}));
    }
}

TEST(VisualizerParams, ACappedPictureScalesWidthsButKeepsTheCount) {
    VisualizerSettings settings;
    settings.thickness = 4;
    settings.rotation = 90;
    settings.mirror = true;
    const VisualizerLook p = visualizer_params(settings, nullptr, 400, 112, 800, 225, nullptr);
    EXPECT_EQ(p.head, (render::Vec4{400, 112, 36, 8}));
    EXPECT_EQ(p.look[0], 3.0f);
    EXPECT_EQ(p.look[3], 4.0f);
    EXPECT_EQ(p.shape[0], 1.0f);
    EXPECT_EQ(p.shape[1], 2.0f);
    EXPECT_NEAR(p.shape[3], 1.5707963f, 1e-6);
}

TEST(VisualizerParams, BrightnessFollowsPulseAndHideOnSilence) {
    struct Row {
        bool pulse;
        bool hide;
        float pulse_level;
        bool quiet;
        float bar;
        float brightness;
    };
    const Row rows[] = {
        {true, false, 0.0f, false, 0.5f, 0.55f}, {true, false, 3.0f, false, 0.5f, 1.0f},
        {false, true, 0.0f, true, 0.0f, 0.0f},   {false, true, 0.0f, true, 0.002f, 1.0f},
        {false, false, 0.0f, true, 0.0f, 1.0f},
    };
    for (const Row& row : rows) {
        VisualizerSettings settings;
        settings.pulse = row.pulse;
        settings.hide_on_silence = row.hide;
        VisualizerFrame frame;
        frame.pulse_level = row.pulse_level;
        frame.quiet = row.quiet;
        frame.bars_left = {row.bar};
        const VisualizerLook p = visualizer_params(settings, &frame, 800, 225, 800, 225, nullptr);
        EXPECT_NEAR(p.more[3], row.brightness, 1e-6) << row.pulse << row.hide << row.bar;
    }
}

TEST(VisualizerParams, ValuesFillComponentByComponentAndTheWaveformTakesItsPoints) {
    VisualizerFrame frame;
    frame.bars_left = std::vector<float>(300, 0.25f);
    frame.bars_left[5] = 0.75f;
    frame.caps_left = {0.5f};
    frame.wave_left = {-0.5f, 0.5f};
    VisualizerSettings bars;
    const VisualizerLook p = visualizer_params(bars, &frame, 800, 225, 800, 225, nullptr);
    EXPECT_EQ(p.left[1][1], 0.75f);
    EXPECT_EQ(p.left[63][3], 0.25f);  // value 255: only 256 are copied
    EXPECT_EQ(p.caps[0][0], 0.5f);
    VisualizerSettings wave;
    wave.shape = VisualizerShape::waveform;
    const VisualizerLook w = visualizer_params(wave, &frame, 800, 225, 800, 225, nullptr);
    EXPECT_EQ(w.left[0], (render::Vec4{-0.5f, 0.5f, 0, 0}));
    EXPECT_EQ(w.caps[0][0], 0.0f);
    EXPECT_EQ(w.look[1], 3.0f);
}

TEST(VisualizerParams, AGradientSetsItsKindExtentAndLinearTable) {
    VisualizerGradient gradient;
    gradient.kind = render::GradientKind::radial;
    gradient.angle_degrees = 90;
    gradient.colours.fill(0x80FF0000u);  // blue 255, alpha 128 (red in the lowest byte)
    gradient.colours[63] = 0xFF0000FFu;  // opaque red
    const VisualizerLook p =
        visualizer_params(VisualizerSettings{}, nullptr, 200, 100, 200, 100, &gradient);
    EXPECT_EQ(p.fill[0], 2.0f);
    EXPECT_NEAR(p.fill[3], std::sqrt(0.25f * 4.0f + 0.25f), 1e-6);
    EXPECT_NEAR(p.more[2], 1.5707963f, 1e-6);
    EXPECT_EQ(p.table[0], (render::Vec4{0, 0, 1, 128.0f / 255.0f}));
    EXPECT_EQ(p.table[63], (render::Vec4{1, 0, 0, 1}));
    gradient.kind = render::GradientKind::linear;
    gradient.angle_degrees = 0;
    const VisualizerLook linear =
        visualizer_params(VisualizerSettings{}, nullptr, 200, 100, 200, 100, &gradient);
    EXPECT_EQ(linear.fill[0], 1.0f);
    EXPECT_NEAR(linear.fill[3], 1.0f, 1e-6);  // 0.5 x aspect 2
}

TEST(VisualizerParams, EqualBlocksHaveEqualFingerprintsAndAChangeShows) {
    const VisualizerSettings settings;
    VisualizerFrame frame;
    frame.bars_left = {0.5f};
    const VisualizerLook a = visualizer_params(settings, &frame, 800, 225, 800, 225, nullptr);
    const VisualizerLook b = visualizer_params(settings, &frame, 800, 225, 800, 225, nullptr);
    EXPECT_EQ(params_fingerprint(a), params_fingerprint(b));
    frame.bars_left = {0.5001f};
    const VisualizerLook c = visualizer_params(settings, &frame, 800, 225, 800, 225, nullptr);
    EXPECT_NE(params_fingerprint(a), params_fingerprint(c));
}

}  // namespace
}  // namespace tandra::visualizer
