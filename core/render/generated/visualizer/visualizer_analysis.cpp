#include "render/generated/visualizer/visualizer_analysis.h"

#include <algorithm>
#include <cmath>

#include "base/saturate.h"
#include "render/generated/visualizer/band_levels.h"
#include "render/passes/effects/spectrum_tables.h"

namespace tandra::visualizer {
namespace {

constexpr float silence_db = -120.0f;

bool has_sound(std::span<const float> samples) {
    return std::any_of(samples.begin(), samples.end(),
                       [](float s) { return std::fabs(s) > 1e-6f; });
}

std::vector<float> copy_levels(const std::vector<PeakCap>& caps) {
    std::vector<float> levels;
    levels.reserve(caps.size());
    for (const PeakCap& cap : caps) {
        levels.push_back(cap.level);
    }
    return levels;
}

}  // namespace

VisualizerAnalyser new_visualizer_analyser(SpectrumWindow window, uint64_t fft_size) {
    VisualizerAnalyser a;
    a.window_kind = window;
    a.fft_size = fft_size;
    a.window = render::spectrum_window(static_cast<render::WindowKind>(window), fft_size);
    a.window_sum = render::window_gain(a.window);
    a.plan = fft_plan(fft_size);
    a.real.assign(fft_size, 0.0f);
    a.imaginary.assign(fft_size, 0.0f);
    return a;
}

std::vector<float> channel_band_levels(VisualizerAnalyser& a, std::span<const float> samples,
                                       std::span<const float> edges) {
    const size_t n = a.fft_size;
    const size_t taken = std::min(samples.size(), n);
    const size_t pad = n - taken;
    const std::span<const float> tail = samples.subspan(samples.size() - taken);
    for (size_t i = 0; i < n; ++i) {
        a.real[i] = i < pad ? 0.0f : tail[i - pad] * a.window[i];
        a.imaginary[i] = 0.0f;
    }
    fft_in_place(a.plan, a.real, a.imaginary);
    return band_levels_db(edges, a.real, a.imaginary, analysis_sample_rate / static_cast<float>(n),
                          n / 2, a.window_sum);
}

VisualizerFrame analyse_visualizer(VisualizerAnalyser& a, const VisualizerSettings& s,
                                   std::span<const float> left, std::span<const float> right,
                                   float volume, uint32_t bar_count, int64_t now) {
    if (a.window_kind != s.window || a.fft_size != s.fft_size) {
        a = new_visualizer_analyser(s.window, s.fft_size);
    }
    float dt = 1.0f / 60.0f;
    if (a.has_time) {
        const double seconds = static_cast<double>(saturating_sub(now, a.last_ms)) / 1000.0;
        dt = static_cast<float>(std::clamp(seconds, 0.0, 0.25));
    }
    a.has_time = true;
    a.last_ms = now;

    std::vector<std::vector<float>> channels;
    switch (s.channels) {
        case VisualizerChannels::left:
            channels.emplace_back(left.begin(), left.end());
            break;
        case VisualizerChannels::right:
            channels.emplace_back(right.begin(), right.end());
            break;
        case VisualizerChannels::stereo:
            channels.emplace_back(left.begin(), left.end());
            channels.emplace_back(right.begin(), right.end());
            break;
        case VisualizerChannels::mono:
            channels.push_back(mono_mix(left, right));
            break;
    }
    const size_t n_bars = bar_count;
    const bool sound = std::any_of(channels.begin(), channels.end(),
                                   [](const std::vector<float>& c) { return has_sound(c); });
    const std::vector<float> edges =
        render::visualizer_band_edges(bar_count, s.low_hz, s.high_hz, s.log_freq);
    std::vector<std::vector<float>> levels;
    for (const std::vector<float>& c : channels) {
        levels.push_back(sound ? channel_band_levels(a, c, edges)
                               : std::vector<float>(n_bars, silence_db));
    }

    float loudest = silence_db;
    for (const std::vector<float>& l : levels) {
        for (float v : l) {
            loudest = std::max(loudest, v);
        }
    }
    if (loudest > a.loudness_db) {
        a.loudness_db = loudest;
    } else {
        a.loudness_db = std::max(std::max(loudest, a.loudness_db - 6.0f * dt), silence_db);
    }
    const float gain_db = s.normalize ? std::clamp(-a.loudness_db, 0.0f, 30.0f)
                                      : 20.0f * std::log10(std::max(volume, 1e-9f));
    const float rise = 1.0f - std::pow(s.smoothing, 60.0f * dt);
    const float fall_speed = (1.0f - s.gravity) * 4.0f + 0.15f;
    const float fall = fall_speed * dt;
    const float cap_fall = fall_speed * 0.5f * dt;

    float top = 0;
    for (size_t c = 0; c < channels.size(); ++c) {
        std::vector<float>& bars = a.bars[c];
        std::vector<PeakCap>& caps = a.caps[c];
        bars.resize(n_bars, 0.0f);
        caps.resize(n_bars, PeakCap{});
        for (size_t k = 0; k < n_bars; ++k) {
            const float level = k < levels[c].size() ? levels[c][k] : silence_db;
            const float target =
                std::clamp((level + gain_db - s.floor_db) / -s.floor_db, 0.0f, 1.0f);
            float& v = bars[k];
            if (v <= target) {
                v = v + (target - v) * rise;
            } else {
                v = std::max(v - fall, target);
            }
            PeakCap& cap = caps[k];
            if (v >= cap.level) {
                cap.level = v;
                cap.hold_until_ms = saturating_add(now, static_cast<int64_t>(s.hold_ms));
            } else if (cap.hold_until_ms < now) {
                cap.level = std::max(v, cap.level - cap_fall);
            }
            top = std::max(top, v);
        }
    }
    if (channels.size() < 2) {
        a.bars[1].clear();
        a.caps[1].clear();
    }
    if (top > a.pulse) {
        a.pulse = top;
    } else {
        a.pulse = std::max(top, a.pulse - 2.0f * dt);
    }
    if (!a.silent) {
        a.silent_since_ms = now;
    }
    a.silent = top < 0.01f;

    VisualizerFrame frame;
    frame.quiet = a.silent && saturating_sub(now, a.silent_since_ms) >= 300;
    frame.pulse_level = a.pulse;

    if (s.shape == VisualizerShape::waveform) {
        const size_t window =
            static_cast<size_t>(std::lround(static_cast<double>(s.wave_ms) * 48000.0 / 1000.0));
        std::vector<std::vector<float>> waves;
        for (const std::vector<float>& c : channels) {
            waves.push_back(sound ? waveform_points(c, window, n_bars)
                                  : std::vector<float>(n_bars, 0.0f));
        }
        float widest = 0;
        for (const std::vector<float>& w : waves) {
            for (float p : w) {
                widest = std::max(widest, std::fabs(p));
            }
        }
        if (widest > a.wave_peak) {
            a.wave_peak = widest;
        } else {
            a.wave_peak = std::max(widest, a.wave_peak * std::max(1.0f - 2.0f * dt, 0.0f));
        }
        const float scale = s.normalize ? 0.9f / std::max(a.wave_peak, 0.028481012f) : volume;
        for (std::vector<float>& w : waves) {
            for (float& p : w) {
                p = std::clamp(p * scale, -1.0f, 1.0f);
            }
        }
        frame.wave_left = std::move(waves[0]);
        if (waves.size() > 1) {
            frame.wave_right = std::move(waves[1]);
        }
    }

    frame.bars_left = a.bars[0];
    if (channels.size() > 1) {
        frame.bars_right = a.bars[1];
    }
    if (s.hold) {
        frame.caps_left = copy_levels(a.caps[0]);
        if (channels.size() > 1) {
            frame.caps_right = copy_levels(a.caps[1]);
        }
    }
    if (s.reverse) {
        for (std::vector<float>* list :
             {&frame.bars_left, &frame.bars_right, &frame.caps_left, &frame.caps_right}) {
            std::reverse(list->begin(), list->end());
        }
    }
    return frame;
}

ThreeBands three_band_reading(VisualizerAnalyser& a, std::span<const float> left,
                              std::span<const float> right) {
    if (!has_sound(left) && !has_sound(right)) {
        return {0, 0, 0};
    }
    const std::vector<float> mono = mono_mix(left, right);
    static constexpr float edges[] = {20, 250, 2000, 16000};
    const std::vector<float> levels = channel_band_levels(a, mono, edges);
    ThreeBands bands{};
    for (size_t i = 0; i < bands.size(); ++i) {
        bands[i] = std::clamp((levels[i] + 60.0f) / 60.0f, 0.0f, 1.0f);
    }
    return bands;
}

bool frame_shows_something(const VisualizerFrame& f) {
    if (!f.quiet) {
        return true;
    }
    const auto any_above = [](const std::vector<float>& list) {
        return std::any_of(list.begin(), list.end(), [](float v) { return std::fabs(v) > 0.001f; });
    };
    return any_above(f.bars_left) || any_above(f.bars_right) || any_above(f.caps_left) ||
           any_above(f.caps_right) || any_above(f.wave_left) || any_above(f.wave_right);
}

}  // namespace tandra::visualizer
