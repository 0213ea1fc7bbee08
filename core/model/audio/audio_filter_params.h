#pragma once
// The typed parameters the audio engine runs for the eight audio filter kinds, read from a
// filter's type id and property bag with every default and clamp applied, and the defaults of the
// parameters that automations may animate. A filter of any other type is not an audio filter.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "base/uuid.h"
#include "model/records/sources/filter.h"
#include "model/records/values/property_bag.h"

namespace tandra {

enum class EqBandKind : uint8_t { low_shelf, high_shelf, peak, low_cut, high_cut };

enum class DetectionMode : uint8_t { peak, rms };

// 1/sqrt(2) as a 32-bit float: a band without resonance.
inline constexpr float eq_band_default_q = 0.70710677f;

struct EqBand {
    float frequency_hz = 1000;
    float gain_db = 0;
    float q = eq_band_default_q;
    EqBandKind kind = EqBandKind::peak;
    bool enabled = false;
    friend bool operator==(const EqBand&, const EqBand&) = default;
};

namespace audio_filters {

struct Gain {
    float db;  // -30 .. 30
    friend bool operator==(const Gain&, const Gain&) = default;
};
struct NoiseGate {
    float open_db;
    float close_db;
    float attack_ms;  // this and the other times at least 0
    float hold_ms;
    float release_ms;
    friend bool operator==(const NoiseGate&, const NoiseGate&) = default;
};
struct NoiseSuppress {
    friend bool operator==(const NoiseSuppress&, const NoiseSuppress&) = default;
};
struct Compressor {
    float ratio;
    float threshold_db;
    float attack_ms;
    float release_ms;
    float makeup_db;
    float knee_db;
    std::optional<Uuid> sidechain;  // the source whose level drives it; it may since be gone
    friend bool operator==(const Compressor&, const Compressor&) = default;
};
struct Limiter {
    float threshold_db;
    float release_ms;
    friend bool operator==(const Limiter&, const Limiter&) = default;
};
struct Eq {
    float low_db;
    float mid_db;
    float high_db;
    friend bool operator==(const Eq&, const Eq&) = default;
};
struct ParametricEq {
    std::array<EqBand, 5> bands;  // bands 1 to 5
    friend bool operator==(const ParametricEq&, const ParametricEq&) = default;
};
struct Expander {
    float ratio;
    float threshold_db;
    float attack_ms;
    float release_ms;
    float makeup_db;
    DetectionMode detection;
    friend bool operator==(const Expander&, const Expander&) = default;
};

}  // namespace audio_filters

using AudioFilterParams =
    std::variant<audio_filters::Gain, audio_filters::NoiseGate, audio_filters::NoiseSuppress,
                 audio_filters::Compressor, audio_filters::Limiter, audio_filters::Eq,
                 audio_filters::ParametricEq, audio_filters::Expander>;

// The parameters of an audio filter ("tandra.filter.gain", ".noise_gate", ".noise_suppress",
// ".compressor", ".limiter", ".eq", ".parametric_eq", ".expander"; case counts), none for any
// other type. A number is an "int" or a "float" narrowed to 32 bits; a value of another kind, or
// one that is not finite in 32 bits, gives the default.
std::optional<AudioFilterParams> audio_filter_params(std::string_view type_id,
                                                     const PropertyBag& props);

// Whether the filter is on is not consulted: a disabled filter keeps its parameters.
inline std::optional<AudioFilterParams> audio_filter_params(const Filter& filter) {
    return audio_filter_params(filter.type_id, filter.props);
}

// The default of the property when automations may animate it (the numbers of the compressor,
// expander, limiter, three-band and parametric equalisers), none otherwise.
std::optional<double> audio_filter_param_default(std::string_view type_id, std::string_view key);

}  // namespace tandra
