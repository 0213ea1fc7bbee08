#include "avatar/lipsync/phonetic/voice_front_end.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "avatar/network/dot_product.h"

namespace tandra::avatar {

namespace {

constexpr double pi = std::numbers::pi;

double bessel_i0(double x) {
    double sum = 1;
    double term = 1;
    for (int j = 1; j <= 59; ++j) {
        term = term * (x / 2) * (x / 2) / (double(j) * j);
        sum += term;
        if (term < sum * 1e-14) {
            break;
        }
    }
    return sum;
}

void fft_512(VoiceFrontEnd& f) {
    auto& re = f.real;
    auto& im = f.imaginary;
    for (size_t i = 0; i < transform_length; ++i) {
        const size_t j = f.bit_reversed[i];
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (size_t s = 2; s <= transform_length; s *= 2) {
        const size_t half = s / 2;
        const size_t stride = transform_length / s;
        for (size_t group = 0; group < transform_length; group += s) {
            for (size_t j = 0; j < half; ++j) {
                const float c = f.cosines[j * stride];
                const float sn = f.sines[j * stride];
                const size_t a = group + j;
                const size_t b = a + half;
                const float tr = re[b] * c - im[b] * sn;
                const float ti = re[b] * sn + im[b] * c;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    }
}

}  // namespace

std::array<float, decimation_taps> design_decimation_filter() {
    std::array<double, decimation_taps> taps{};
    const double beta = 6.5;
    const double cutoff = 7.0 / 48.0;
    double sum = 0;
    for (size_t k = 0; k < decimation_taps; ++k) {
        const double n = double(k) - 60;
        const double ideal = n == 0 ? 7.0 / 24.0 : std::sin(2 * pi * cutoff * n) / (pi * n);
        const double ratio = n / 60;
        const double window = bessel_i0(beta * std::sqrt(std::max(0.0, 1 - ratio * ratio))) /
                              bessel_i0(beta);
        taps[k] = ideal * window;
        sum += taps[k];
    }
    std::array<float, decimation_taps> out{};
    for (size_t k = 0; k < decimation_taps; ++k) {
        out[k] = static_cast<float>(taps[k] / sum);
    }
    return out;
}

std::array<double, mel_bands + 2> mel_band_edges() {
    std::array<double, mel_bands + 2> edges{};
    for (size_t j = 0; j < edges.size(); ++j) {
        const double mel = 47.29340817558667 + double(j) * 2739.6848277033287 / 41;
        edges[j] = 700 * (std::pow(10.0, mel / 2595) - 1);
    }
    return edges;
}

VoiceFrontEnd new_voice_front_end() {
    VoiceFrontEnd f;
    f.taps = design_decimation_filter();
    for (size_t n = 0; n < analysis_window; ++n) {
        f.hann[n] = static_cast<float>(0.5 - 0.5 * std::cos(2 * pi * double(n) / analysis_window));
    }
    for (size_t k = 0; k < transform_length / 2; ++k) {
        f.cosines[k] = static_cast<float>(std::cos(-2 * pi * double(k) / transform_length));
        f.sines[k] = static_cast<float>(std::sin(-2 * pi * double(k) / transform_length));
    }
    for (size_t i = 0; i < transform_length; ++i) {
        uint16_t r = 0;
        for (int bit = 0; bit < 9; ++bit) {
            r = static_cast<uint16_t>(r | (((i >> bit) & 1) << (8 - bit)));
        }
        f.bit_reversed[i] = r;
    }
    const std::array<double, mel_bands + 2> edges = mel_band_edges();
    for (size_t b = 0; b < mel_bands; ++b) {
        bool any = false;
        for (size_t k = 0; k < transform_bins; ++k) {
            const double hz = double(k) * 16000 / transform_length;
            double w = 0;
            if (edges[b] < hz && hz <= edges[b + 1]) {
                w = (hz - edges[b]) / (edges[b + 1] - edges[b]);
            } else if (edges[b + 1] < hz && hz < edges[b + 2]) {
                w = (edges[b + 2] - hz) / (edges[b + 2] - edges[b + 1]);
            }
            if (w > 0) {
                f.mel_weights[b][k] = static_cast<float>(w);
                if (!any) {
                    f.mel_bins[b][0] = static_cast<uint16_t>(k);
                    any = true;
                }
                f.mel_bins[b][1] = static_cast<uint16_t>(k);
            }
        }
    }
    return f;
}

float push_voice_block(VoiceFrontEnd& f, std::span<const float> samples, float gain) {
    double power = 0;
    for (size_t i = 0; i < f.block.size(); ++i) {
        float x = i < samples.size() ? samples[i] : 0.0f;
        x = std::isfinite(x) ? x * gain : 0.0f;
        f.block[i] = x;
        power += double(x) * x;
    }
    // The 600 samples of history and block, read in place: history first.
    std::array<float, decimation_taps - 1 + 480> span_in{};
    std::copy(f.history.begin(), f.history.end(), span_in.begin());
    std::copy(f.block.begin(), f.block.end(), span_in.begin() + f.history.size());
    for (size_t i = 0; i < new_samples_per_block; ++i) {
        f.new_samples[i] =
            dot_product(std::span<const float>(span_in).subspan(3 * i, decimation_taps), f.taps);
    }
    std::copy(span_in.end() - f.history.size(), span_in.end(), f.history.begin());
    std::copy(f.window.begin() + new_samples_per_block, f.window.end(), f.window.begin());
    std::copy(f.new_samples.begin(), f.new_samples.end(),
              f.window.end() - new_samples_per_block);
    if (power <= 0) {
        return -120.0f;
    }
    return std::max(static_cast<float>(10 * std::log10(power / 480)), -120.0f);
}

std::array<float, mel_bands> log_mel_energies(VoiceFrontEnd& f) {
    for (size_t n = 0; n < transform_length; ++n) {
        f.real[n] = n < analysis_window ? f.window[n] * f.hann[n] : 0.0f;
        f.imaginary[n] = 0.0f;
    }
    fft_512(f);
    std::array<float, mel_bands> out{};
    for (size_t b = 0; b < mel_bands; ++b) {
        float energy = 0;
        const auto [first, last] = f.mel_bins[b];
        if (!(first == 0 && last == 0)) {
            for (size_t k = first; k <= last; ++k) {
                energy += f.mel_weights[b][k] * (f.real[k] * f.real[k] + f.imaginary[k] * f.imaginary[k]);
            }
        }
        out[b] = std::log(energy + 1e-8f);
    }
    return out;
}

void clear_voice_front_end(VoiceFrontEnd& f) {
    f.history.fill(0.0f);
    f.window.fill(0.0f);
    f.new_samples.fill(0.0f);
}

}  // namespace tandra::avatar
