#include "media/capture/sound_at_speed.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tandra {
namespace {

constexpr double mixer_rate = 48000;
constexpr int64_t piece = 960;      // frames of one piece (20 ms)
constexpr int64_t hop = piece / 2;  // frames laid down per piece
constexpr int64_t reach = 240;      // frames a piece may move to continue the last one (5 ms)
constexpr int64_t compared = 240;   // frames compared to find where it continues best

double played_speed(double speed) {
    if (!std::isfinite(speed) || speed <= 0) {
        return 1;
    }
    return std::clamp(speed, 0.25, 4.0);
}

// The rising half of a periodic Hann window at `n` (0 .. hop): with the falling half of the
// piece before it, it sums to 1.
float rising(int64_t n) {
    return static_cast<float>(
        0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n) / static_cast<double>(hop)));
}

}  // namespace

double SoundAtSpeed::held_s() const {
    if (speed_ == 1) {
        return 0;
    }
    // The heard sound has reached the file where the last piece's first half ends.
    const int64_t heard_to = last_piece_ ? *last_piece_ + hop : in_start_;
    const int64_t in_end = in_start_ + static_cast<int64_t>(in_.size() / 2);
    return static_cast<double>(std::max<int64_t>(in_end - heard_to, 0)) / mixer_rate;
}

std::vector<float> SoundAtSpeed::play(std::span<const float> block, double speed) {
    speed = played_speed(speed);
    std::vector<float> out;
    if (std::fabs(speed - 1) < 1e-9) {
        if (speed_ != 1) {
            // Everything held, from where the last piece's natural continuation begins: with
            // the faded tail it sums back to the sound as it was.
            const int64_t from = last_piece_ ? *last_piece_ + hop : in_start_;
            const auto first = static_cast<size_t>(std::max<int64_t>(from - in_start_, 0) * 2);
            if (last_piece_ && first <= in_.size()) {
                for (size_t i = 0; i < tail_.size() && first + i < in_.size(); ++i) {
                    const auto n = static_cast<int64_t>(i / 2);
                    in_[first + i] = tail_[i] + in_[first + i] * rising(n);
                }
            }
            if (first < in_.size()) {
                out.assign(in_.begin() + static_cast<std::ptrdiff_t>(first), in_.end());
            }
            *this = SoundAtSpeed();
        }
        out.insert(out.end(), block.begin(), block.end());
        return out;
    }
    if (speed_ == 1) {
        *this = SoundAtSpeed();  // a fresh start from this block
    }
    speed_ = speed;
    in_.insert(in_.end(), block.begin(), block.end());
    stretch(out);
    return out;
}

void SoundAtSpeed::stretch(std::vector<float>& out) {
    const auto frame = [&](int64_t at, int channel) {
        return in_[static_cast<size_t>((at - in_start_) * 2 + channel)];
    };
    const int64_t in_end = in_start_ + static_cast<int64_t>(in_.size() / 2);
    while (true) {
        const auto nominal = static_cast<int64_t>(std::llround(nominal_));
        int64_t chosen = nominal;
        if (last_piece_) {
            // The piece that best continues the last one: compared with the sound that followed
            // it in the file.
            const int64_t natural = *last_piece_ + hop;
            const int64_t lowest = std::max(nominal - reach, in_start_);
            if (lowest + 2 * reach + piece > in_end || natural + compared > in_end) {
                return;  // not enough sound yet
            }
            double best = -1e300;
            for (int64_t at = lowest; at <= nominal + reach; at += 2) {
                double sum = 0;
                for (int64_t n = 0; n < compared; n += 2) {
                    // Channel by channel: a sound whose channels cancel matches too.
                    sum += frame(at + n, 0) * frame(natural + n, 0) +
                           frame(at + n, 1) * frame(natural + n, 1);
                }
                if (sum > best) {
                    best = sum;
                    chosen = at;
                }
            }
        } else if (nominal + piece > in_end) {
            return;
        }
        // Lay down the piece's first half over the last one's faded tail; the first piece of a
        // run is laid down as it is.
        for (int64_t n = 0; n < hop; ++n) {
            for (int channel = 0; channel < 2; ++channel) {
                const float sample = frame(chosen + n, channel);
                out.push_back(last_piece_
                                  ? tail_[static_cast<size_t>(n * 2 + channel)] + sample * rising(n)
                                  : sample);
            }
        }
        tail_.resize(static_cast<size_t>(hop * 2));
        for (int64_t n = 0; n < hop; ++n) {
            const float fade = 1 - rising(n);
            for (int channel = 0; channel < 2; ++channel) {
                tail_[static_cast<size_t>(n * 2 + channel)] =
                    frame(chosen + hop + n, channel) * fade;
            }
        }
        last_piece_ = chosen;
        nominal_ += static_cast<double>(hop) * speed_;
        // What no later piece can reach goes.
        const int64_t keep =
            std::min(static_cast<int64_t>(std::llround(nominal_)) - reach, chosen + hop);
        if (keep > in_start_) {
            const auto drop = static_cast<size_t>(std::min(keep, in_end) - in_start_) * 2;
            in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(drop));
            in_start_ += static_cast<int64_t>(drop / 2);
        }
    }
}

}  // namespace tandra
