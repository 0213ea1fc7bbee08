#pragma once
// The core of the equaliser filters: five second-order sections in series over stereo sound at
// 48000 Hz, then an output gain.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tandra::audio {

enum class EqKind : uint8_t { LowShelf = 0, HighShelf = 1, Peak = 2, LowCut = 3, HighCut = 4 };

struct EqBand {
    float frequency_hz = 1000.0F;
    float gain_db = 0.0F;
    float q = 0.70710677F;
    uint8_t kind = 0;  // an EqKind; any other value acts as a low shelf
    bool enabled = false;
};

inline constexpr size_t eq_band_count = 5;

struct EqSection {
    double left_s1 = 0.0;
    double left_s2 = 0.0;
    double right_s1 = 0.0;
    double right_s2 = 0.0;
    // Normalised by a0. The defaults pass the sound through.
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
};

struct Equalizer {
    std::array<EqSection, eq_band_count> sections{};
    float gain = 1.0F;  // linear, after the sections
};

// Sets every section from its band (a disabled band passes through and forgets its state) and
// the output gain to 1. Out-of-range or non-finite settings are brought into range.
void set_eq_bands(Equalizer& eq, const std::array<EqBand, eq_band_count>& bands);
// A low shelf at 800 Hz and a high shelf at 5000 Hz relative to the mid level, which sets the
// output gain; each level is limited to -20..+20 dB.
void set_three_band_eq(Equalizer& eq, float low_db, float mid_db, float high_db);
// Filters `frames` interleaved stereo frames in place; never more than `samples` holds. A
// sample that is not a finite number is filtered as silence so that it cannot stick in the
// sections' state, and a section whose state is no longer finite starts again from silence.
void process_eq(Equalizer& eq, std::span<float> samples, size_t frames);

}  // namespace tandra::audio
