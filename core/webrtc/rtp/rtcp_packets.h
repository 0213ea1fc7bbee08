#pragma once
// The RTCP packets the stack reads and writes, as values: sender and receiver reports (RFC 3550),
// generic NACK (RFC 4585), picture loss and full intra requests (RFC 4585, RFC 5104), REMB
// (draft-alvestrand-rmcat-remb) and transport-wide congestion-control feedback
// (draft-holmer-rmcat-transport-wide-cc-extensions-01). Other packets (BYE, APP, other feedback)
// are kept as their type and body.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tandra::webrtc {

namespace rtcp_type {
inline constexpr uint8_t sender_report = 200;
inline constexpr uint8_t receiver_report = 201;
inline constexpr uint8_t source_description = 202;
inline constexpr uint8_t goodbye = 203;
inline constexpr uint8_t transport_feedback = 205;  // RTPFB
inline constexpr uint8_t payload_feedback = 206;    // PSFB
}  // namespace rtcp_type

struct ReportBlock {
    uint32_t ssrc = 0;
    uint8_t fraction_lost = 0;      // of 256
    int32_t cumulative_lost = 0;    // 24-bit signed
    uint32_t highest_sequence = 0;  // extended
    uint32_t jitter = 0;
    uint32_t last_sender_report = 0;
    uint32_t delay_since_last = 0;  // 1/65536 s

    friend bool operator==(const ReportBlock&, const ReportBlock&) = default;
};

struct SenderReport {
    uint32_t ssrc = 0;
    uint64_t ntp_time = 0;
    uint32_t rtp_time = 0;
    uint32_t packet_count = 0;
    uint32_t octet_count = 0;
    std::vector<ReportBlock> reports;  // at most 31

    friend bool operator==(const SenderReport&, const SenderReport&) = default;
};

struct ReceiverReport {
    uint32_t ssrc = 0;
    std::vector<ReportBlock> reports;  // at most 31

    friend bool operator==(const ReceiverReport&, const ReceiverReport&) = default;
};

// SDES with the one item WebRTC needs: each source's CNAME. Other items are skipped on reading.
struct SourceDescription {
    struct Chunk {
        uint32_t ssrc = 0;
        std::string cname;  // at most 255 bytes; empty when the chunk has none

        friend bool operator==(const Chunk&, const Chunk&) = default;
    };
    std::vector<Chunk> chunks;  // at most 31

    friend bool operator==(const SourceDescription&, const SourceDescription&) = default;
};

struct Nack {
    uint32_t sender_ssrc = 0;
    uint32_t media_ssrc = 0;
    // The lost packets' sequence numbers, in the order of the packet's entries.
    std::vector<uint16_t> lost;

    friend bool operator==(const Nack&, const Nack&) = default;
};

struct PictureLossIndication {
    uint32_t sender_ssrc = 0;
    uint32_t media_ssrc = 0;

    friend bool operator==(const PictureLossIndication&, const PictureLossIndication&) = default;
};

struct FullIntraRequest {
    struct Entry {
        uint32_t ssrc = 0;
        uint8_t sequence = 0;

        friend bool operator==(const Entry&, const Entry&) = default;
    };
    uint32_t sender_ssrc = 0;
    std::vector<Entry> entries;

    friend bool operator==(const FullIntraRequest&, const FullIntraRequest&) = default;
};

struct Remb {
    uint32_t sender_ssrc = 0;
    uint64_t bitrate = 0;  // bit/s; written with an 18-bit mantissa, so rounded down
    std::vector<uint32_t> ssrcs;

    friend bool operator==(const Remb&, const Remb&) = default;
};

struct TransportFeedback {
    struct Packet {
        uint16_t sequence = 0;
        bool received = false;
        // Receive time less the previous received packet's (the reference time for the first),
        // in 250 microsecond ticks; 0 for a packet not received.
        int32_t delta = 0;

        friend bool operator==(const Packet&, const Packet&) = default;
    };
    uint32_t sender_ssrc = 0;
    uint32_t media_ssrc = 0;
    uint16_t base_sequence = 0;
    int32_t reference_time = 0;  // 24-bit signed, in 64 ms units
    uint8_t feedback_count = 0;
    std::vector<Packet> packets;  // from base_sequence on, one per sequence number

    friend bool operator==(const TransportFeedback&, const TransportFeedback&) = default;
};

struct OtherRtcp {
    uint8_t packet_type = 0;
    uint8_t count = 0;          // the header's 5-bit count or format field
    std::vector<uint8_t> body;  // after the 4-byte header, padding removed

    friend bool operator==(const OtherRtcp&, const OtherRtcp&) = default;
};

using RtcpPacket =
    std::variant<SenderReport, ReceiverReport, SourceDescription, Nack, PictureLossIndication,
                 FullIntraRequest, Remb, TransportFeedback, OtherRtcp>;

}  // namespace tandra::webrtc
