#pragma once
// The offer the SDP tests answer: fixed credentials, fingerprint, candidate and SSRCs.

#include <vector>

#include "webrtc/sdp/offer.h"

namespace tandra::webrtc::sdp_fixture {

inline DtlsFingerprint test_fingerprint() {
    DtlsFingerprint fingerprint{"sha-256", {}};
    for (uint8_t i = 0; i < 32; ++i) {
        fingerprint.digest.push_back(static_cast<uint8_t>(i * 7 + 1));
    }
    return fingerprint;
}

inline OfferSettings test_offer(size_t layers, bool audio) {
    OfferSettings offer;
    offer.session_id = 4611731400430051336ull;
    offer.ice_ufrag = "evtj";
    offer.ice_pwd = "VOkJxbRl1RmTxUk/WvJxBt";
    offer.fingerprint = test_fingerprint();
    offer.cname = "tandra-publisher";
    offer.h264_level = 40;
    offer.candidates.push_back(*host_candidate(SocketAddress::ipv4({192, 0, 2, 7}, 50000)));
    std::vector<VideoSsrcs> ssrcs;
    for (uint32_t i = 0; i < layers; ++i) {
        ssrcs.push_back({1000 + i * 10, 1001 + i * 10});
    }
    add_video_sections(offer, ssrcs);
    if (audio) {
        add_audio_section(offer, 2000);
    }
    return offer;
}

}  // namespace tandra::webrtc::sdp_fixture
