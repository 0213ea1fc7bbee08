#pragma once
// The feedback control information of transport-wide congestion-control feedback: packet status
// chunks (run length, one-bit and two-bit status vectors) and receive deltas. Separate from the
// rest of RTCP because it is the one body with its own little encoding.

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "webrtc/rtp/rtcp_packets.h"

namespace tandra::webrtc {

// `body` follows the two SSRCs; `feedback` has them already.
Result<void> read_transport_feedback_body(std::span<const uint8_t> body,
                                          TransportFeedback& feedback);

// Appends the body (base sequence to the last delta, padded to 4 bytes).
Result<void> write_transport_feedback_body(const TransportFeedback& feedback,
                                           std::vector<uint8_t>& out);

}  // namespace tandra::webrtc
