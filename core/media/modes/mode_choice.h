#pragma once
// Which of a device's modes to try and in which order, at which rate, and which rates to offer
// the user for a device.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "media/capture_mode.h"
#include "media/modes/mode_order.h"

namespace tandra {

struct RateChoice {
    double fps = 0;   // the rate offered
    double from = 0;  // the rate the device runs at to give it
    bool native = false;
};

// "1920x1080", "1920 × 1080" or "1920X1080"; a rate text that reads as a finite rate above 0.
WantedMode parse_wanted_mode(std::string_view size, std::string_view rate);

// The distinct rates a mode offers, high to low.
std::vector<double> mode_rates(const CaptureMode& mode);

std::vector<RateChoice> rate_choices(const std::vector<CaptureMode>& modes,
                                     std::optional<WantedSize> size);

// Whether the mode can run at `rate`: not above its rate (with 0.5 to spare), and within 0.5 of
// its rate or a listed one, or no lower than a range's `min` less 0.5.
bool mode_supports_rate(const CaptureMode& mode, double rate);

// The same size, format and rate (a NaN rate equals nothing) and the same kind of rates.
bool same_attempt(const CaptureMode& a, const CaptureMode& b);

// The rate to ask the device for in that mode.
double rate_for_mode(const CaptureMode& mode, double wanted);

// The attempts in the order compare_capture_modes ranks the usable modes, each `rate` the rate
// to ask for; a zero canvas side turns the canvas rules off.
std::vector<CaptureMode> order_mode_attempts(const std::vector<CaptureMode>& modes,
                                             const WantedMode& wanted, double canvas_rate,
                                             uint32_t canvas_width, uint32_t canvas_height);

}  // namespace tandra
