#include "model/audio/audio_filter_params.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tandra {
namespace {

using namespace audio_filters;

// The defaults, held once for the reader and for the animatable-parameter look-up.
constexpr Gain gain_defaults{0};
constexpr NoiseGate noise_gate_defaults{-26, -32, 25, 200, 150};
constexpr Compressor compressor_defaults{4, -18, 6, 60, 0, 6, std::nullopt};
constexpr Limiter limiter_defaults{-1, 60};
constexpr Eq eq_defaults{0, 0, 0};
constexpr EqBand band_defaults{};
constexpr Expander expander_defaults{2, -40, 10, 50, 0, DetectionMode::rms};

constexpr float gain_limit_db = 30;

// An "int" or "float" in 32 bits; the default for anything else and for what is not finite once
// narrowed (a double beyond the float range becomes infinite). Integers are converted straight to
// float: going through double could round twice.
float number(const PropertyBag& props, std::string_view key, float fallback) {
    float value = fallback;
    if (const double* d = property_if<ValueKind::float_>(props, key)) {
        value = static_cast<float>(*d);
    } else if (const int64_t* i = property_if<ValueKind::int_>(props, key)) {
        value = static_cast<float>(*i);
    }
    return std::isfinite(value) ? value : fallback;
}

std::optional<Uuid> source_ref(const PropertyBag& props, std::string_view key) {
    const PropertyNodeRef* ref = property_if<ValueKind::node_ref>(props, key);
    return ref != nullptr ? ref->node : std::nullopt;
}

std::optional<std::string_view> enum_text(const PropertyBag& props, std::string_view key) {
    const PropertyEnum* e = property_if<ValueKind::enum_>(props, key);
    return e != nullptr ? std::optional<std::string_view>(e->text) : std::nullopt;
}

EqBandKind band_kind(std::optional<std::string_view> text) {
    if (text == "low_shelf") {
        return EqBandKind::low_shelf;
    }
    if (text == "high_shelf") {
        return EqBandKind::high_shelf;
    }
    if (text == "low_cut") {
        return EqBandKind::low_cut;
    }
    if (text == "high_cut") {
        return EqBandKind::high_cut;
    }
    return EqBandKind::peak;
}

EqBand read_band(const PropertyBag& props, int number_of_band) {
    const std::string prefix = "band_" + std::to_string(number_of_band) + "_";
    const bool* enabled = property_if<ValueKind::bool_>(props, prefix + "enabled");
    return EqBand{
        .frequency_hz = number(props, prefix + "frequency_hz", band_defaults.frequency_hz),
        .gain_db = number(props, prefix + "gain_db", band_defaults.gain_db),
        .q = number(props, prefix + "q", band_defaults.q),
        .kind = band_kind(enum_text(props, prefix + "kind")),
        .enabled = enabled != nullptr && *enabled,
    };
}

NoiseGate read_noise_gate(const PropertyBag& props) {
    const NoiseGate& d = noise_gate_defaults;
    return NoiseGate{
        .open_db = number(props, "open_db", d.open_db),
        .close_db = number(props, "close_db", d.close_db),
        .attack_ms = std::max(0.0f, number(props, "attack_ms", d.attack_ms)),
        .hold_ms = std::max(0.0f, number(props, "hold_ms", d.hold_ms)),
        .release_ms = std::max(0.0f, number(props, "release_ms", d.release_ms)),
    };
}

Compressor read_compressor(const PropertyBag& props) {
    const Compressor& d = compressor_defaults;
    return Compressor{
        .ratio = number(props, "ratio", d.ratio),
        .threshold_db = number(props, "threshold_db", d.threshold_db),
        .attack_ms = number(props, "attack_ms", d.attack_ms),
        .release_ms = number(props, "release_ms", d.release_ms),
        .makeup_db = number(props, "makeup_db", d.makeup_db),
        .knee_db = number(props, "knee_db", d.knee_db),
        .sidechain = source_ref(props, "sidechain"),
    };
}

Expander read_expander(const PropertyBag& props) {
    const Expander& d = expander_defaults;
    return Expander{
        .ratio = number(props, "ratio", d.ratio),
        .threshold_db = number(props, "threshold_db", d.threshold_db),
        .attack_ms = number(props, "attack_ms", d.attack_ms),
        .release_ms = number(props, "release_ms", d.release_ms),
        .makeup_db = number(props, "makeup_db", d.makeup_db),
        .detection =
            enum_text(props, "detection") == "peak" ? DetectionMode::peak : DetectionMode::rms,
    };
}

struct AnimatableDefault {
    std::string_view type_id;
    std::string_view key;
    float value;
};

constexpr AnimatableDefault animatable_defaults[] = {
    {"tandra.filter.eq", "low_db", eq_defaults.low_db},
    {"tandra.filter.eq", "mid_db", eq_defaults.mid_db},
    {"tandra.filter.eq", "high_db", eq_defaults.high_db},
    {"tandra.filter.limiter", "threshold_db", limiter_defaults.threshold_db},
    {"tandra.filter.limiter", "release_ms", limiter_defaults.release_ms},
    {"tandra.filter.expander", "ratio", expander_defaults.ratio},
    {"tandra.filter.expander", "threshold_db", expander_defaults.threshold_db},
    {"tandra.filter.expander", "attack_ms", expander_defaults.attack_ms},
    {"tandra.filter.expander", "release_ms", expander_defaults.release_ms},
    {"tandra.filter.expander", "makeup_db", expander_defaults.makeup_db},
    {"tandra.filter.compressor", "ratio", compressor_defaults.ratio},
    {"tandra.filter.compressor", "threshold_db", compressor_defaults.threshold_db},
    {"tandra.filter.compressor", "attack_ms", compressor_defaults.attack_ms},
    {"tandra.filter.compressor", "release_ms", compressor_defaults.release_ms},
    {"tandra.filter.compressor", "makeup_db", compressor_defaults.makeup_db},
    {"tandra.filter.compressor", "knee_db", compressor_defaults.knee_db},
};

// The band number of "band_<N>_...": an optional "+" and decimal digits within 64 bits; the rest
// after the "_" lands in `field`.
std::optional<uint64_t> band_number(std::string_view key, std::string_view& field) {
    constexpr std::string_view prefix = "band_";
    if (!key.starts_with(prefix)) {
        return std::nullopt;
    }
    key.remove_prefix(prefix.size());
    const size_t end = key.find('_');
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view digits = key.substr(0, end);
    field = key.substr(end + 1);
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    uint64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<uint64_t>(c - '0');
        if (n > (UINT64_MAX - digit) / 10) {
            return std::nullopt;
        }
        n = n * 10 + digit;
    }
    return n;
}

std::optional<double> band_default(std::string_view key) {
    std::string_view field;
    const std::optional<uint64_t> n = band_number(key, field);
    if (!n || *n < 1 || *n > 5) {
        return std::nullopt;
    }
    if (field == "frequency_hz") {
        return band_defaults.frequency_hz;
    }
    if (field == "gain_db") {
        return band_defaults.gain_db;
    }
    if (field == "q") {
        return band_defaults.q;
    }
    return std::nullopt;
}

}  // namespace

std::optional<AudioFilterParams> audio_filter_params(std::string_view type_id,
                                                     const PropertyBag& props) {
    if (type_id == "tandra.filter.gain") {
        const float db = number(props, "db", gain_defaults.db);
        return Gain{std::clamp(db, -gain_limit_db, gain_limit_db)};
    }
    if (type_id == "tandra.filter.noise_gate") {
        return read_noise_gate(props);
    }
    if (type_id == "tandra.filter.noise_suppress") {
        return NoiseSuppress{};
    }
    if (type_id == "tandra.filter.compressor") {
        return read_compressor(props);
    }
    if (type_id == "tandra.filter.limiter") {
        return Limiter{number(props, "threshold_db", limiter_defaults.threshold_db),
                       number(props, "release_ms", limiter_defaults.release_ms)};
    }
    if (type_id == "tandra.filter.eq") {
        return Eq{number(props, "low_db", eq_defaults.low_db),
                  number(props, "mid_db", eq_defaults.mid_db),
                  number(props, "high_db", eq_defaults.high_db)};
    }
    if (type_id == "tandra.filter.parametric_eq") {
        ParametricEq eq{};
        for (int band = 0; band < 5; ++band) {
            eq.bands[static_cast<size_t>(band)] = read_band(props, band + 1);
        }
        return eq;
    }
    if (type_id == "tandra.filter.expander") {
        return read_expander(props);
    }
    return std::nullopt;
}

std::optional<double> audio_filter_param_default(std::string_view type_id, std::string_view key) {
    if (type_id == "tandra.filter.parametric_eq") {
        return band_default(key);
    }
    for (const AnimatableDefault& entry : animatable_defaults) {
        if (entry.type_id == type_id && entry.key == key) {
            return entry.value;
        }
    }
    return std::nullopt;
}

}  // namespace tandra
