#pragma once
// The send-side estimate from transport-wide feedback: each packet's transport-wide sequence
// number and size as it is sent, and from each feedback the rate the receiver acknowledged
// (the bytes it got over the span of their arrival times) and the share it lost. Loss above
// 10 % cuts the estimate by half that share; loss below 2 % lets it climb towards the
// acknowledged rate and then by at most 8 % a second, up to the ceiling; in between it holds.
// Never below 100 kbit/s.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>

#include "webrtc/rtp/rtcp_packets.h"
#include "webrtc/wire/instant.h"

namespace tandra::whip {

inline constexpr uint64_t lowest_estimate_bps = 100'000;

class FeedbackEstimate {
  public:
    FeedbackEstimate(uint64_t start_bps, std::optional<uint64_t> ceiling_bps);

    void on_sent(uint16_t sequence, size_t bytes, webrtc::Instant at);
    // The estimate after the feedback; none when the feedback named no packet that was sent.
    std::optional<uint64_t> on_feedback(const webrtc::TransportFeedback& feedback,
                                        webrtc::Instant now);
    void reset(uint64_t bps);
    uint64_t estimate() const { return estimate_; }
    size_t remembered() const { return sent_.size(); }

  private:
    std::map<uint16_t, size_t> sent_;  // sequence -> bytes, the newest 8192
    std::deque<uint16_t> order_;       // as sent
    uint64_t estimate_;
    std::optional<uint64_t> ceiling_;
    std::optional<webrtc::Instant> last_increase_;
};

}  // namespace tandra::whip
