#include "webrtc/sdp/offer.h"

#include <fmt/format.h>

namespace tandra::webrtc {

namespace {

void line(std::string& text, std::string_view content) {
    text += content;
    text += "\r\n";
}

// The default address the media and RTCP lines name: the first candidate's, or the discard address
// when there is none (RFC 8839 4.2.1.2).
std::string media_and_connection(const OfferSettings& offer, const OfferedSection& section) {
    const char* media = section.kind == MediaKind::video ? "video" : "audio";
    const std::string formats = section.kind == MediaKind::video
                                    ? fmt::format("{} {}", h264_payload_type, h264_rtx_payload_type)
                                    : fmt::format("{}", opus_payload_type);
    if (offer.candidates.empty()) {
        return fmt::format(
            "m={} 9 UDP/TLS/RTP/SAVPF {}\r\nc=IN IP4 0.0.0.0\r\n"
            "a=rtcp:9 IN IP4 0.0.0.0\r\n",
            media, formats);
    }
    const SocketAddress& address = offer.candidates.front().address;
    const char* family = address.family == SocketAddress::Family::ipv4 ? "IP4" : "IP6";
    // RTCP shares the media's port (rtcp-mux).
    return fmt::format(
        "m={0} {1} UDP/TLS/RTP/SAVPF {2}\r\nc=IN {3} {4}\r\n"
        "a=rtcp:{1} IN {3} {4}\r\n",
        media, address.port, formats, family, address.address_text());
}

void write_section(std::string& text, const OfferSettings& offer, const OfferedSection& section) {
    text += media_and_connection(offer, section);
    line(text, "a=ice-ufrag:" + offer.ice_ufrag);
    line(text, "a=ice-pwd:" + offer.ice_pwd);
    line(text, "a=fingerprint:" + fingerprint_text(offer.fingerprint));
    line(text, "a=setup:actpass");
    line(text, "a=mid:" + section.mid);
    line(text, fmt::format("a=extmap:{} {}", mid_extension_id, mid_extension_uri));
    line(text,
         fmt::format("a=extmap:{} {}", abs_send_time_extension_id, abs_send_time_extension_uri));
    line(text, fmt::format("a=extmap:{} {}", transport_wide_cc_extension_id,
                           transport_wide_cc_extension_uri));
    line(text, "a=sendonly");
    line(text, fmt::format("a=msid:{} {}", media_stream_id, section.track_id));
    line(text, "a=rtcp-mux");
    if (section.kind == MediaKind::video) {
        line(text, "a=rtcp-rsize");
        const uint8_t pt = h264_payload_type;
        line(text, fmt::format("a=rtpmap:{} H264/90000", pt));
        line(text, fmt::format("a=rtcp-fb:{} transport-cc", pt));
        line(text, fmt::format("a=rtcp-fb:{} ccm fir", pt));
        line(text, fmt::format("a=rtcp-fb:{} nack", pt));
        line(text, fmt::format("a=rtcp-fb:{} nack pli", pt));
        line(text, fmt::format("a=rtcp-fb:{} goog-remb", pt));
        line(text, fmt::format("a=fmtp:{} packetization-mode=1;level-asymmetry-allowed=1;"
                               "profile-level-id={}",
                               pt, h264_profile_level_id(offer.h264_level)));
        line(text, fmt::format("a=rtpmap:{} rtx/90000", h264_rtx_payload_type));
        line(text, fmt::format("a=fmtp:{} apt={}", h264_rtx_payload_type, pt));
        line(text, fmt::format("a=ssrc-group:FID {} {}", section.ssrc, section.rtx_ssrc));
    } else {
        const uint8_t pt = opus_payload_type;
        line(text, fmt::format("a=rtpmap:{} opus/48000/2", pt));
        line(text, fmt::format("a=rtcp-fb:{} transport-cc", pt));
        line(text, fmt::format("a=fmtp:{} minptime=10;stereo=1;sprop-stereo=1;useinbandfec=1", pt));
    }
    std::vector<uint32_t> ssrcs{section.ssrc};
    if (section.kind == MediaKind::video) {
        ssrcs.push_back(section.rtx_ssrc);
    }
    for (const uint32_t ssrc : ssrcs) {
        line(text, fmt::format("a=ssrc:{} cname:{}", ssrc, offer.cname));
        line(text, fmt::format("a=ssrc:{} msid:{} {}", ssrc, media_stream_id, section.track_id));
    }
    for (const HostCandidate& candidate : offer.candidates) {
        line(text, "a=" + candidate_attribute(candidate));
    }
    if (!offer.candidates.empty()) {
        line(text, "a=end-of-candidates");
    }
}

size_t video_count(const OfferSettings& offer) {
    size_t count = 0;
    for (const OfferedSection& section : offer.sections) {
        count += section.kind == MediaKind::video ? 1 : 0;
    }
    return count;
}

}  // namespace

std::vector<std::string> add_video_sections(OfferSettings& offer,
                                            const std::vector<VideoSsrcs>& layers) {
    std::vector<std::string> mids;
    for (const VideoSsrcs& layer : layers) {
        OfferedSection section;
        section.kind = MediaKind::video;
        section.mid = std::to_string(offer.sections.size());
        section.track_id = fmt::format("video{}", video_count(offer));
        section.ssrc = layer.media;
        section.rtx_ssrc = layer.rtx;
        mids.push_back(section.mid);
        offer.sections.push_back(std::move(section));
    }
    return mids;
}

std::string add_audio_section(OfferSettings& offer, uint32_t ssrc) {
    OfferedSection section;
    section.kind = MediaKind::audio;
    section.mid = std::to_string(offer.sections.size());
    section.track_id = "audio";
    section.ssrc = ssrc;
    offer.sections.push_back(section);
    return section.mid;
}

std::string h264_profile_level_id(uint8_t level) {
    return fmt::format("4d00{:02x}", level);
}

std::string write_offer(const OfferSettings& offer) {
    std::string text;
    line(text, "v=0");
    line(text, fmt::format("o=- {} 2 IN IP4 127.0.0.1", offer.session_id));
    line(text, "s=-");
    line(text, "t=0 0");
    std::string bundle = "a=group:BUNDLE";
    for (const OfferedSection& section : offer.sections) {
        bundle += " " + section.mid;
    }
    line(text, bundle);
    line(text, fmt::format("a=msid-semantic: WMS {}", media_stream_id));
    for (const OfferedSection& section : offer.sections) {
        write_section(text, offer, section);
    }
    return text;
}

}  // namespace tandra::webrtc
