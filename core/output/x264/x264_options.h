#pragma once
// The software H.264 encoder's options as the user sets them, their check, and the reduced
// copies the live control derives encode options from.

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"

namespace tandra {

enum class X264RateControl { cbr, vbr, crf };

struct X264Options {
    std::optional<std::string> preset;
    std::optional<std::string> tune;  // one or more tunings, separated by commas
    std::optional<std::string> profile;
    X264RateControl rate_control = X264RateControl::cbr;
    std::optional<float> crf;
    std::optional<uint32_t> max_kbps;
    std::optional<uint32_t> buffer_kbits;
    std::optional<uint32_t> bframes;
    std::optional<uint32_t> keyint;  // frames

    friend bool operator==(const X264Options&, const X264Options&) = default;
};

// Nothing when the options are acceptable, else the message of the first failing test.
Result<void> check_x264_options(const X264Options& options);

// Keeps preset, tune, profile and bframes; the rest unset and constant bit rate.
X264Options x264_options_for_stream(const X264Options& options);
// Keeps preset and tune only.
X264Options x264_options_preset_tune(const X264Options& options);

// A 32-bit float in the fewest decimal digits that read back the same, positional, no ".0".
std::string shortest_float_text(float value);

}  // namespace tandra
