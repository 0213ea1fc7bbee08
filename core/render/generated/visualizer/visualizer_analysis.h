#pragma once
// The visualizer's analysis: a few hundred milliseconds of 48 kHz sound turned into one level
// per bar (0 to 1) for one or two channels, falling peak caps, an oscilloscope trace, a pulse
// level and a quiet flag; and the three-band reading that layers moving with sound use. Runs on
// the visualizer worker, one analyser per visualizer, about every 16 ms.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "render/generated/visualizer/fft.h"
#include "render/generated/visualizer/visualizer_settings.h"

namespace tandra::visualizer {

inline constexpr float analysis_sample_rate = 48000.0f;

struct PeakCap {
    float level = 0;
    int64_t hold_until_ms = 0;
};

struct VisualizerAnalyser {
    bool silent = false;
    int64_t silent_since_ms = 0;
    bool has_time = false;
    int64_t last_ms = 0;
    SpectrumWindow window_kind = SpectrumWindow::hann;
    uint64_t fft_size = 0;
    std::vector<float> window;
    float window_sum = 1e-9f;
    FftPlan plan;
    std::vector<float> real;
    std::vector<float> imaginary;
    std::array<std::vector<float>, 2> bars;  // 0 left or mono, 1 right
    std::array<std::vector<PeakCap>, 2> caps;
    float loudness_db = -120;
    float pulse = 0;
    float wave_peak = 0;
};

// One analysis, shared read-only once made.
struct VisualizerFrame {
    std::vector<float> bars_left;
    std::vector<float> bars_right;
    std::vector<float> caps_left;
    std::vector<float> caps_right;
    std::vector<float> wave_left;
    std::vector<float> wave_right;
    float pulse_level = 0;
    bool quiet = false;
    friend bool operator==(const VisualizerFrame&, const VisualizerFrame&) = default;
};

// Low 20-250 Hz, middle 250-2000 Hz, high 2000-16000 Hz, each 0 to 1.
using ThreeBands = std::array<float, 3>;

VisualizerAnalyser new_visualizer_analyser(SpectrumWindow window, uint64_t fft_size);

// Samples newest last; `volume` a linear gain; `bars` from visualizer_bar_count.
VisualizerFrame analyse_visualizer(VisualizerAnalyser& analyser, const VisualizerSettings& settings,
                                   std::span<const float> left, std::span<const float> right,
                                   float volume, uint32_t bars, int64_t now_ms);

// The last fft_size samples (zeros in front while fewer), windowed and transformed: one level in
// dB per band of `edges` (Hz).
std::vector<float> channel_band_levels(VisualizerAnalyser& analyser, std::span<const float> samples,
                                       std::span<const float> edges);

ThreeBands three_band_reading(VisualizerAnalyser& analyser, std::span<const float> left,
                              std::span<const float> right);

// False only when the frame is quiet and every bar, cap and waveform point is within 0.001 of 0.
bool frame_shows_something(const VisualizerFrame& frame);

}  // namespace tandra::visualizer
