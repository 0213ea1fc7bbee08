#include "media/modes/frame_pacing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace tandra {
namespace {

uint64_t whole(double value) {
    if (!(value > 0)) {
        return 0;
    }
    if (value >= 18446744073709551615.0) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(value);
}

}  // namespace

std::string framerate_option_text(double rate) {
    const double n = std::round(rate * 1.001);
    const double m = std::round(rate);
    if (std::abs(rate - m) > 0.005 && std::abs(rate - n * 1000 / 1001) < 0.005) {
        return fmt::format("{}/1001", whole(n * 1000));
    }
    if (std::abs(rate - m) < 0.0005) {
        return fmt::format("{}", whole(m));
    }
    return fmt::format("{:.3f}", rate);
}

FramePacer::FramePacer(double kept_rate) : target_interval_(1 / std::max(kept_rate, 1.0)) {}

bool FramePacer::keep(double time) {
    if (last_) {
        const double d = time - *last_;
        if (d >= 1) {
            next_due_.reset();
        }
        if (interval_) {
            if (d > 0 && d <= 4 * *interval_) {
                *interval_ += (d - *interval_) * 0.1;
                samples_ = samples_ == UINT32_MAX ? samples_ : samples_ + 1;
            } else if (d <= -1 || d > 4 * *interval_) {
                next_due_.reset();
            }
        } else if (d > 0) {
            interval_ = d;
            samples_ = samples_ == UINT32_MAX ? samples_ : samples_ + 1;
        } else if (d <= -1) {
            next_due_.reset();
        }
    }
    last_ = time;
    if (samples_ > 7 && interval_ && target_interval_ >= 1.15 * *interval_) {
        if (!next_due_) {
            next_due_ = time;
        }
        if (time < *next_due_ - *interval_ * 0.5) {
            return false;
        }
        next_due_ = (time - *next_due_ > target_interval_ ? time : *next_due_) + target_interval_;
        return true;
    }
    next_due_.reset();
    return true;
}

}  // namespace tandra
