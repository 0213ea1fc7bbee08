#pragma once
// The two orders of a capture device's modes: the ranking of its modes for one capture request,
// best first (the mode chooser stable-sorts with it, so equal modes keep the device's listing
// order), and the order of the device's mode list, largest picture first.

#include <cstdint>
#include <optional>

#include "media/capture_mode.h"

namespace tandra {

// The size and rate a capture asks for, as the user gave them.
struct WantedMode {
    std::optional<double> rate = {};
    std::optional<WantedSize> size = {};
};

// The context of one ranking.
struct ModeRequest {
    std::optional<WantedSize> requested_size = {};
    std::optional<double> requested_rate = {};
    double target_rate = 0;  // `requested_rate`, else the output's frame rate
    uint32_t fit_width = 0;  // the size of the picture the capture is drawn into
    uint32_t fit_height = 0;
    bool fit_canvas = false;  // both fit sides non-zero and no requested size
};

// The ranking context of a wanted mode for an output of that rate and size.
ModeRequest mode_request(const WantedMode& wanted, double output_rate, uint32_t fit_width,
                         uint32_t fit_height);

// True when `a` goes before `b` for this request.
bool compare_capture_modes(const ModeRequest& request, const CaptureMode& a, const CaptureMode& b);

// True when `a` goes before `b` in a device's mode list: the larger area (an unsigned 32-bit
// product), then the higher rate (in the total order of doubles), then the preferred format.
bool capture_mode_list_order(const CaptureMode& a, const CaptureMode& b);

// The mode's highest rate rounded to a whole number, halves away from zero; NaN gives 0 and a
// rate beyond 64 bits the nearest end.
int64_t rounded_rate(double rate);

}  // namespace tandra
