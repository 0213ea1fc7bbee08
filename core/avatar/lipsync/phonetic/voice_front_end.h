#pragma once
// What the phonetic lip-sync hears of a microphone: each 10 ms block (480 samples at 48 kHz)
// brought down to 16 kHz by a 121-tap low-pass, a sliding 25 ms window of the newest 400
// samples, and that window's 40 log-mel band energies (Hann window, 512-point transform, bands
// from 30 Hz to 7600 Hz). Every table and buffer is made with it; nothing is allocated per
// block.

#include <array>
#include <cstdint>
#include <span>

namespace tandra::avatar {

inline constexpr size_t decimation_taps = 121;
inline constexpr size_t analysis_window = 400;
inline constexpr size_t transform_length = 512;
inline constexpr size_t transform_bins = transform_length / 2 + 1;
inline constexpr size_t mel_bands = 40;
inline constexpr size_t new_samples_per_block = 160;

std::array<float, decimation_taps> design_decimation_filter();
// The 42 band edges in Hz, evenly spaced on the mel scale from 30 Hz to 7600 Hz.
std::array<double, mel_bands + 2> mel_band_edges();

struct VoiceFrontEnd {
    std::array<float, decimation_taps> taps{};
    std::array<float, decimation_taps - 1> history{};  // the last 120 input samples
    std::array<float, 480> block{};                    // after gain and cleaning
    std::array<float, new_samples_per_block> new_samples{};
    std::array<float, analysis_window> window{};  // oldest first
    std::array<float, analysis_window> hann{};
    std::array<float, transform_length / 2> cosines{};
    std::array<float, transform_length / 2> sines{};
    std::array<uint16_t, transform_length> bit_reversed{};
    std::array<float, transform_length> real{};
    std::array<float, transform_length> imaginary{};
    std::array<std::array<float, transform_bins>, mel_bands> mel_weights{};
    std::array<std::array<uint16_t, 2>, mel_bands> mel_bins{};  // first and last bin
};

VoiceFrontEnd new_voice_front_end();
// The block's level in dB of mean power over 480 samples, never below -120. Missing samples
// count as 0, as do NaN and infinite ones; samples past the 480th are ignored.
float push_voice_block(VoiceFrontEnd& front, std::span<const float> samples, float gain);
// The natural logarithm of each band's energy (plus 1e-8) over the current window.
std::array<float, mel_bands> log_mel_energies(VoiceFrontEnd& front);
// The signal state back to zero; the tables stay.
void clear_voice_front_end(VoiceFrontEnd& front);

}  // namespace tandra::avatar
