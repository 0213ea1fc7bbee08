#include "media/modes/mode_order.h"

#include <cmath>
#include <compare>
#include <cstdlib>
#include <limits>

#include "media/modes/format_names.h"
#include "media/modes/mode_choice.h"

namespace tandra {
namespace {

constexpr uint32_t oversize_width = 3840;
constexpr uint32_t oversize_height = 2160;

int64_t area(const CaptureMode& m) { return int64_t{m.width} * m.height; }

// -1 when the rule puts a first, 1 when it puts b first, 0 when it does not tell them apart.
int prefer(bool a, bool b) { return a == b ? 0 : a ? -1 : 1; }

}  // namespace

int64_t rounded_rate(double rate) {
    if (std::isnan(rate)) {
        return 0;
    }
    const double whole = std::round(rate);
    if (whole >= 9223372036854775808.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (whole < -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(whole);
}

ModeRequest mode_request(const WantedMode& wanted, double output_rate, uint32_t fit_width,
                         uint32_t fit_height) {
    return ModeRequest{
        .requested_size = wanted.size,
        .requested_rate = wanted.rate,
        .target_rate = wanted.rate.value_or(output_rate),
        .fit_width = fit_width,
        .fit_height = fit_height,
        .fit_canvas = fit_width != 0 && fit_height != 0 && !wanted.size,
    };
}

bool compare_capture_modes(const ModeRequest& request, const CaptureMode& a,
                           const CaptureMode& b) {
    const auto reaches = [&](const CaptureMode& m) { return m.rate >= request.target_rate - 0.5; };
    const auto covers = [&](const CaptureMode& m) {
        return request.fit_canvas && m.width >= request.fit_width && m.height >= request.fit_height;
    };
    const auto aspect_ok = [&](const CaptureMode& m) {
        const int64_t skew = std::llabs(int64_t{m.width} * request.fit_height -
                                        int64_t{m.height} * request.fit_width);
        return 50 * skew <= int64_t{m.height} * request.fit_width;
    };
    // 1. Nearest to the requested size.
    if (const std::optional<WantedSize> size = request.requested_size) {
        const auto distance = [&](const CaptureMode& m) {
            return std::llabs(int64_t{m.width} - size->width) +
                   std::llabs(int64_t{m.height} - size->height) +
                   std::llabs(area(m) - int64_t{size->width} * size->height);
        };
        if (const int64_t da = distance(a), db = distance(b); da != db) {
            return da < db;
        }
    }
    // 2. Fast enough for the target rate.
    const bool a_reaches = reaches(a);
    const bool b_reaches = reaches(b);
    if (const int p = prefer(a_reaches, b_reaches)) {
        return p < 0;
    }
    // 3. Without a requested size, nothing larger than 3840 x 2160.
    if (!request.requested_size) {
        const auto oversize = [](const CaptureMode& m) {
            return m.width > oversize_width || m.height > oversize_height;
        };
        if (const int p = prefer(!oversize(a), !oversize(b))) {
            return p < 0;
        }
    }
    // 4. Both fast enough: the smallest that covers the output in its shape; else the largest.
    if (a_reaches) {
        if (request.fit_canvas) {
            if (const int p = prefer(covers(a), covers(b))) {
                return p < 0;
            }
            if (const int p = prefer(aspect_ok(a), aspect_ok(b))) {
                return p < 0;
            }
        }
        if (area(a) != area(b)) {
            return covers(a) && covers(b) ? area(a) < area(b) : area(a) > area(b);
        }
    } else {
        // Neither is: the faster, then the larger.
        if (const int64_t ra = rounded_rate(a.rate), rb = rounded_rate(b.rate); ra != rb) {
            return ra > rb;
        }
        if (area(a) != area(b)) {
            return area(a) > area(b);
        }
    }
    // 5. Able to run at the requested rate.
    if (request.requested_rate) {
        if (const int p = prefer(mode_supports_rate(a, *request.requested_rate),
                                 mode_supports_rate(b, *request.requested_rate))) {
            return p < 0;
        }
    }
    // 6. The preferred format.
    if (const int ra = pixel_format_rank(a.format), rb = pixel_format_rank(b.format); ra != rb) {
        return ra < rb;
    }
    // 7. Nearest to the rate asked for, or on the canvas to the output's.
    const std::optional<double> reference =
        request.requested_rate ? request.requested_rate
        : request.fit_canvas   ? std::optional(request.target_rate)
                               : std::nullopt;
    if (reference) {
        const double ea = std::abs(a.rate - *reference);
        const double eb = std::abs(b.rate - *reference);
        if (ea < eb) {
            return true;
        }
        if (eb < ea) {
            return false;
        }
    }
    // 8. The faster.
    return std::strong_order(a.rate, b.rate) > 0;
}

bool capture_mode_list_order(const CaptureMode& a, const CaptureMode& b) {
    const uint32_t area_a = a.width * a.height;
    const uint32_t area_b = b.width * b.height;
    if (area_a != area_b) {
        return area_a > area_b;
    }
    if (const auto order = std::strong_order(a.rate, b.rate); order != 0) {
        return order > 0;
    }
    return pixel_format_rank(a.format) < pixel_format_rank(b.format);
}

}  // namespace tandra
