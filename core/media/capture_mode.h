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
// Any rate up to the mode's `rate`.
struct Any {};
// From `min` up to the mode's `rate`.
struct Range {
    double min = 0;
};
// The rates the device names (the mode's `rate` among them or not).
struct List {
    std::vector<double> rates;
};
}  // namespace capture_rates

// How the device names the rates of a mode.
using RateSet = std::variant<capture_rates::Any, capture_rates::Range, capture_rates::List>;

struct CaptureMode {
    std::string format;  // the pixel format or codec name as listed: "NV12", "MJPEG", "H264"
    RateSet rates;
    double rate = 0;  // the mode's highest rate: the top of `Any` and `Range`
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

// The offered rates in order, then the mode's `rate`, keeping each r with 0 < r <= rate + 0.01
// (devices round the rates they name a little above the mode's own).
std::vector<double> usable_rates(std::span<const double> offered, const CaptureMode& mode);

// The modes with a positive `rate` and, when a size is wanted, exactly that width and height.
ModeRefs modes_with_rate_and_size(std::span<const CaptureMode> modes,
                                  std::optional<WantedSize> wanted);

// The modes with a non-zero size and a positive `rate`.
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
