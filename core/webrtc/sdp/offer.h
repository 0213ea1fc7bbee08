#pragma once
// The offer a WHIP publisher posts: one send-only H.264 video section per quality layer (track
// "video0", "video1", ... of the media stream "tandra"), then, when audio is published, one
// send-only Opus section (track "audio"), all bundled on one transport with the same ICE
// credentials, DTLS fingerprint and candidates.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "webrtc/sdp/fingerprint.h"
#include "webrtc/stun/host_candidate.h"

namespace tandra::webrtc {

inline constexpr uint8_t h264_payload_type = 96;
inline constexpr uint8_t h264_rtx_payload_type = 97;
inline constexpr uint8_t opus_payload_type = 111;
inline constexpr std::string_view media_stream_id = "tandra";

// The header extensions every section offers, with their ids.
inline constexpr uint8_t mid_extension_id = 1;
inline constexpr uint8_t abs_send_time_extension_id = 2;
inline constexpr uint8_t transport_wide_cc_extension_id = 3;
inline constexpr std::string_view mid_extension_uri = "urn:ietf:params:rtp-hdrext:sdes:mid";
inline constexpr std::string_view abs_send_time_extension_uri =
    "http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time";
inline constexpr std::string_view transport_wide_cc_extension_uri =
    "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01";

enum class MediaKind : uint8_t { video, audio };

struct OfferedSection {
    MediaKind kind = MediaKind::video;
    std::string mid;       // "0", "1", ...: the section's place in the offer
    std::string track_id;  // "video0", ..., or "audio"
    uint32_t ssrc = 0;
    uint32_t rtx_ssrc = 0;  // video only
};

struct OfferSettings {
    uint64_t session_id = 0;  // the origin line's session id
    std::string ice_ufrag;
    std::string ice_pwd;
    DtlsFingerprint fingerprint;
    std::string cname;
    // The H.264 level the base encode needs (level_idc: 31 for 3.1, 40 for 4.0, ...).
    uint8_t h264_level = 31;
    std::vector<HostCandidate> candidates;
    std::vector<OfferedSection> sections;
};

struct VideoSsrcs {
    uint32_t media = 0;
    uint32_t rtx = 0;
};

// Adds one send-only video section for each layer, in order, with track id "video{n}" (n the
// layer's index), and returns the new sections' mids in layer order. Video sections come before
// the audio section.
std::vector<std::string> add_video_sections(OfferSettings& offer,
                                            const std::vector<VideoSsrcs>& layers);
// Adds the send-only Opus section (track id "audio") and returns its mid.
std::string add_audio_section(OfferSettings& offer, uint32_t ssrc);

// "4d00" and the level byte in hex: the Main profile without constraint flags ("4d001f").
std::string h264_profile_level_id(uint8_t level);

// The offer's text, lines ending in CRLF.
std::string write_offer(const OfferSettings& offer);

}  // namespace tandra::webrtc
