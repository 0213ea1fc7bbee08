#pragma once
// The sent media packets kept for retransmission (RFC 4588), with the bounds that keep a storm
// of NACKs from flooding the path: a packet is kept for `keep` (1 s) after it was sent, resent
// at most `max_resends` (3) times, and retransmissions stay within `share` (a quarter) of the
// media bytes sent over the last `rate_window` (1 s). A resend is an RTX packet: the RTX payload
// type and SSRC, the RTX stream's own sequence number, the original timestamp and marker, and
// the original sequence number before the original payload.

#include <cstdint>
#include <deque>
#include <expected>
#include <map>
#include <span>
#include <vector>

#include "webrtc/rtp/rtp_packet.h"
#include "webrtc/wire/instant.h"

namespace tandra::webrtc {

struct RtxSettings {
    Duration keep = std::chrono::seconds(1);
    uint32_t max_resends = 3;
    double share = 0.25;
    Duration rate_window = std::chrono::seconds(1);
};

enum class RtxRefusal : uint8_t {
    not_kept,       // never sent, or forgotten since (older than `keep`)
    resent_enough,  // already resent `max_resends` times
    over_budget,    // would take retransmissions over their share of the rate
};

const char* rtx_refusal_text(RtxRefusal refusal);

class RtxHistory {
  public:
    RtxHistory(uint32_t rtx_ssrc, uint8_t rtx_payload_type, uint16_t first_rtx_sequence,
               RtxSettings settings = {});

    // A media packet as it went out (before SRTP). A packet that does not read as RTP is not kept.
    void on_sent(std::span<const uint8_t> packet, Instant now);

    // The RTX packet resending the media packet of that sequence number, with the header
    // extensions given (e.g. a new transport-wide sequence number), or why not.
    std::expected<std::vector<uint8_t>, RtxRefusal> resend(
        uint16_t sequence, Instant now, std::span<const RtpExtension> extensions = {});

    size_t kept() const { return packets_.size(); }
    // Media and retransmitted bytes within the rate window as of the last call.
    uint64_t media_bytes() const { return media_bytes_; }
    uint64_t resent_bytes() const { return resent_bytes_; }

  private:
    struct Kept {
        std::vector<uint8_t> packet;
        Instant sent;
        uint32_t resends = 0;
    };
    struct Sent {
        Instant at;
        size_t bytes;
        bool resend;
    };

    void forget_old(Instant now);

    uint32_t rtx_ssrc_;
    uint8_t rtx_payload_type_;
    uint16_t next_rtx_sequence_;
    RtxSettings settings_;
    std::map<uint16_t, Kept> packets_;
    std::deque<uint16_t> order_;  // sequence numbers, oldest first
    std::deque<Sent> window_;
    uint64_t media_bytes_ = 0;
    uint64_t resent_bytes_ = 0;
};

}  // namespace tandra::webrtc
