#pragma once
// One mode a capture device offers, as the capture-mode probe reads it from the device, and the
// rate and size tests from which the choice of a device mode is built.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tandra {

namespace capture_rates {
struct Single {
    double rate = 0;
};
// The mode's `fps` holds the range's upper end.
struct Range {
    double lowest = 0;
};
struct Offered {
    std::vector<double> rates;
};
}  // namespace capture_rates

// How the device names the rates of a mode.
using CaptureRates =
    std::variant<capture_rates::Single, capture_rates::Range, capture_rates::Offered>;

struct CaptureMode {
    std::string format;  // the pixel format or codec name
    CaptureRates rates;
    double fps = 0;  // the mode's highest rate
    uint32_t width = 0;
    uint32_t height = 0;
};

struct WantedSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Modes picked from the caller's list; they borrow it.
using ModeRefs = std::vector<std::reference_wrapper<const CaptureMode>>;

// Every comparison below is on doubles, so a NaN passes no test.

// The offered rates in order, then the mode's `fps`, keeping each r with 0 < r <= fps + 0.01
// (devices round the rates they name a little above the mode's own).
std::vector<double> usable_rates(std::span<const double> offered, const CaptureMode& mode);

// The modes with a positive `fps` and, when a size is wanted, exactly that width and height.
ModeRefs modes_with_rate_and_size(std::span<const CaptureMode> modes,
                                  std::optional<WantedSize> wanted);

// The modes with a non-zero size and a positive `fps`.
ModeRefs usable_modes(std::span<const CaptureMode> modes);

// `start`, replaced by each value less than 0.5 away from `target` that is strictly nearer to it
// than the result so far; of equally near values the earlier wins.
double nearest_rate_within(std::span<const double> values, double target, double start);

// `start`, replaced by each value above `bound` that is smaller than the result so far in the
// total order of doubles; of equal values the earlier wins.
double smallest_rate_above(std::span<const double> values, double bound, double start);

bool any_rate_above(std::span<const double> values, double bound);
bool any_rate_near(std::span<const double> values, double target);

}  // namespace tandra
