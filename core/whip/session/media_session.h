#pragma once
// What the session loop asks of the WebRTC stack and of the socket it owns. The stack does no
// input or output of its own: the loop asks it for its next output (a datagram to send, an
// event, or the instant it next wants the time), and gives it every received datagram and the
// time. The socket is one UDP socket of the session, with a receive time-out.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/error.h"
#include "webrtc/wire/instant.h"
#include "webrtc/wire/socket_address.h"

namespace tandra::whip {

using webrtc::Instant;
using webrtc::SocketAddress;

struct OutgoingDatagram {
    SocketAddress destination;
    std::vector<uint8_t> bytes;
};

// The session asks to be given the time again at this instant.
struct NextTimeout {
    Instant at;
};

// The ICE connection and its consent came up and DTLS has keyed SRTP: media may flow.
struct SessionConnected {};

enum class IceConnection : uint8_t { checking, connected, completed, disconnected, failed, other };
struct IceChanged {
    IceConnection state = IceConnection::other;
};

// The last receiver report the server sent for a section's stream.
struct ReceiverReportFigures {
    uint32_t cumulative_lost = 0;   // the report's 24-bit field as it came
    uint64_t highest_sequence = 0;  // extended highest sequence number received
};

// Egress statistics of one section, about once a second.
struct EgressStatistics {
    size_t section = 0;  // video section index in offer order
    std::optional<ReceiverReportFigures> report;
    std::optional<double> rtt_seconds;
    uint64_t packets_sent = 0;
    uint64_t nacks = 0;
    uint64_t bytes_sent = 0;
};

enum class EstimateSource : uint8_t { transport_wide, remb };
struct SendRateEstimate {
    EstimateSource source = EstimateSource::transport_wide;
    uint64_t bits_per_second = 0;
};

// A picture loss indication or full intra request from the server.
struct KeyframeAsked {};

// Anything the loop does not act on.
struct OtherEvent {};

using SessionEvent = std::variant<SessionConnected, IceChanged, EgressStatistics, SendRateEstimate,
                                  KeyframeAsked, OtherEvent>;
using SessionOutput = std::variant<OutgoingDatagram, NextTimeout, SessionEvent>;

// Where a frame goes: a video section, by index, or the audio section.
struct MediaTarget {
    bool audio = false;
    size_t section = 0;
};

struct MediaFrame {
    MediaTarget target;
    uint8_t payload_type = 0;
    Instant wall_time{};      // the frame's capture instant on the loop's clock
    uint64_t media_time = 0;  // in units of clock_rate
    uint32_t clock_rate = 90000;
    bool keyframe = false;
    std::span<const uint8_t> bytes;
};

class MediaSession {
  public:
    virtual ~MediaSession() = default;

    // The next thing the session has to say; an error ends the session with its text.
    virtual Result<SessionOutput> poll_output() = 0;
    virtual Result<void> handle_timeout(Instant now) = 0;
    // Whether the bytes read as a packet the session takes (STUN, DTLS, RTP or RTCP).
    virtual bool reads_as_packet(std::span<const uint8_t> bytes) const = 0;
    virtual Result<void> handle_receive(const SocketAddress& source, const SocketAddress& local,
                                        std::span<const uint8_t> bytes, Instant now) = 0;
    // The session declared itself dead (a DTLS failure, a certificate that doesn't match the
    // answer's fingerprint, the server's close).
    virtual bool is_dead() const = 0;
    // Whether the session can send media on the target.
    virtual bool has_writer(const MediaTarget& target) const = 0;
    virtual Result<void> write(const MediaFrame& frame, Instant now) = 0;
    // Starts the send-side estimate again from this rate.
    virtual void reset_estimate(uint64_t kilobits_per_second) = 0;
};

struct Received {
    size_t size = 0;
    SocketAddress source;
};
enum class ReceiveFailure : uint8_t { timed_out, other };
struct ReceiveError {
    ReceiveFailure kind = ReceiveFailure::other;
    std::string text;  // the system's, for `other`
};

class SessionSocket {
  public:
    virtual ~SessionSocket() = default;
    // Sends one datagram; a failed send is the loop's to ignore.
    virtual bool send_to(const SocketAddress& destination, std::span<const uint8_t> bytes) = 0;
    // Waits at most `timeout` for one datagram into `buffer`; a datagram longer than the buffer
    // is dropped (never handed on cut short).
    virtual std::expected<Received, ReceiveError> receive(std::span<uint8_t> buffer,
                                                          std::chrono::microseconds timeout) = 0;
    virtual SocketAddress local_address() const = 0;
};

}  // namespace tandra::whip
