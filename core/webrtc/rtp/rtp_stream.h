#pragma once
// One outgoing RTP stream (one SSRC): it numbers the packets, stamps them, sets the marker on the
// last packet of a frame, and counts what a sender report states (packets and payload octets).
// With a transport-wide sequence, shared by every stream of the connection, each packet also
// carries the next transport-wide number in its one-byte header extension.

#include <cstdint>
#include <span>
#include <vector>

#include "webrtc/rtp/rtp_packet.h"

namespace tandra::webrtc {

struct TransportWideSequence {
    uint8_t extension_id = 0;  // 1 to 14, as the answer's extmap gives it
    uint16_t next = 0;
};

class RtpStream {
  public:
    RtpStream(uint32_t ssrc, uint8_t payload_type, uint16_t first_sequence);

    uint32_t ssrc() const { return ssrc_; }
    uint16_t next_sequence() const { return next_sequence_; }
    uint32_t packets_sent() const { return packets_sent_; }
    uint32_t octets_sent() const { return octets_sent_; }

    // One packet per payload, all with `timestamp`; the last carries the marker when
    // `marker_on_last` (the end of a video frame). An empty list gives no packet.
    std::vector<std::vector<uint8_t>> packets(std::span<const std::vector<uint8_t>> payloads,
                                              uint32_t timestamp, bool marker_on_last,
                                              TransportWideSequence* transport_wide = nullptr);

  private:
    uint32_t ssrc_;
    uint8_t payload_type_;
    uint16_t next_sequence_;
    uint32_t packets_sent_ = 0;
    uint32_t octets_sent_ = 0;
};

}  // namespace tandra::webrtc
