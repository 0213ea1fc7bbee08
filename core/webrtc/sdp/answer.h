#pragma once
// The server's answer to the offer, checked against it (RFC 8829 5.3, RFC 8843): as many
// sections as offered, of the same kinds and mids, each either rejected (port 0 or inactive) or
// receiving (recvonly) on the bundled transport, with RTP and RTCP multiplexed, only formats,
// header extensions and feedback that were offered, one set of ICE credentials and DTLS
// fingerprints, a DTLS role for the answerer, and at least one UDP candidate. What the answer
// chose is given back for the session to use.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "webrtc/sdp/fingerprint.h"
#include "webrtc/sdp/offer.h"
#include "webrtc/sdp/remote_candidate.h"
#include "webrtc/sdp/session_description.h"

namespace tandra::webrtc {

// This side's role in the DTLS handshake: the server answering "active" makes us the DTLS
// server, "passive" the DTLS client.
enum class DtlsRole : uint8_t { client, server };

struct HeaderExtension {
    uint8_t id = 0;
    std::string uri;

    friend bool operator==(const HeaderExtension&, const HeaderExtension&) = default;
};

struct AnsweredSection {
    MediaKind kind = MediaKind::video;
    std::string mid;
    bool accepted = false;  // false: port 0 or "inactive"
    // The formats of its media line, in the answer's order.
    std::vector<uint8_t> payload_types;
    // The first H.264 (video) or Opus (audio) format accepted, and the retransmission format
    // that names it.
    std::optional<uint8_t> codec_payload_type;
    std::optional<uint8_t> rtx_payload_type;
    // The feedback the answer asks for on the codec's format, among those offered:
    // "transport-cc", "ccm fir", "nack", "nack pli", "goog-remb".
    std::vector<std::string> feedback;
    std::vector<HeaderExtension> extensions;

    bool has_feedback(std::string_view kind) const;

    friend bool operator==(const AnsweredSection&, const AnsweredSection&) = default;
};

struct AcceptedAnswer {
    std::string ice_ufrag;
    std::string ice_pwd;
    bool ice_lite = false;
    std::vector<DtlsFingerprint> fingerprints;
    DtlsRole role = DtlsRole::client;
    std::vector<RemoteCandidate> candidates;  // UDP candidates at IP addresses, in order
    // Some accepted section uses transport-wide congestion control feedback.
    bool transport_wide_cc = false;
    std::vector<AnsweredSection> sections;  // in offer order
};

// Checks a parsed answer against the offer it answers.
Result<AcceptedAnswer> accept_answer(const SessionDescription& answer, const OfferSettings& offer);

}  // namespace tandra::webrtc
