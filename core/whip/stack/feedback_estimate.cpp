#include "whip/stack/feedback_estimate.h"

#include <algorithm>
#include <chrono>

namespace tandra::whip {

namespace {

constexpr size_t remembered_packets = 8192;
constexpr double tick_seconds = 0.00025;  // a receive delta's unit

}  // namespace

FeedbackEstimate::FeedbackEstimate(uint64_t start_bps, std::optional<uint64_t> ceiling_bps)
    : estimate_(std::max(start_bps, lowest_estimate_bps)), ceiling_(ceiling_bps) {}

void FeedbackEstimate::on_sent(uint16_t sequence, size_t bytes, webrtc::Instant) {
    if (sent_.insert_or_assign(sequence, bytes).second) {
        order_.push_back(sequence);
    }
    while (order_.size() > remembered_packets) {
        sent_.erase(order_.front());
        order_.pop_front();
    }
}

std::optional<uint64_t> FeedbackEstimate::on_feedback(const webrtc::TransportFeedback& feedback,
                                                      webrtc::Instant now) {
    size_t reported = 0;
    size_t lost = 0;
    uint64_t bytes = 0;
    double arrival = 0;
    std::optional<double> first_arrival;
    double last_arrival = 0;
    size_t received = 0;
    for (const webrtc::TransportFeedback::Packet& packet : feedback.packets) {
        auto sent = sent_.find(packet.sequence);
        if (sent == sent_.end()) {
            continue;
        }
        ++reported;
        if (!packet.received) {
            ++lost;
            continue;
        }
        arrival += packet.delta * tick_seconds;
        if (!first_arrival) {
            first_arrival = arrival;
        } else {
            bytes += sent->second;  // what arrived after the first one
        }
        last_arrival = arrival;
        ++received;
    }
    if (reported == 0) {
        return std::nullopt;
    }
    const double loss = static_cast<double>(lost) / static_cast<double>(reported);
    std::optional<uint64_t> acknowledged;
    if (received >= 2 && first_arrival && last_arrival - *first_arrival >= 0.02) {
        acknowledged =
            static_cast<uint64_t>(static_cast<double>(bytes) * 8 / (last_arrival - *first_arrival));
    }
    if (loss > 0.10) {
        estimate_ = static_cast<uint64_t>(static_cast<double>(estimate_) * (1.0 - 0.5 * loss));
        last_increase_ = now;
    } else if (loss < 0.02) {
        const double seconds =
            last_increase_ ? std::chrono::duration<double>(now - *last_increase_).count() : 0.0;
        uint64_t grown = static_cast<uint64_t>(static_cast<double>(estimate_) *
                                               (1.0 + 0.08 * std::min(seconds, 1.0)));
        if (acknowledged) {
            grown = std::max(grown, std::min(*acknowledged, estimate_ * 2));
        }
        estimate_ = grown;
        last_increase_ = now;
    }
    if (ceiling_) {
        estimate_ = std::min(estimate_, *ceiling_);
    }
    estimate_ = std::max(estimate_, lowest_estimate_bps);
    return estimate_;
}

void FeedbackEstimate::reset(uint64_t bps) {
    estimate_ = std::max(bps, lowest_estimate_bps);
    last_increase_.reset();
}

}  // namespace tandra::whip
