// Reads arbitrary bytes as a server's SDP answer and checks it against a one-layer offer with
// audio and a three-layer offer without. Whatever is refused says why; whatever is accepted
// keeps the promises the session relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "webrtc/sdp/answer.h"
#include "webrtc/sdp/offer.h"
#include "webrtc/sdp/session_description.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

tandra::webrtc::OfferSettings make_offer(size_t layers, bool audio) {
    using namespace tandra::webrtc;
    OfferSettings offer;
    offer.session_id = 1;
    offer.ice_ufrag = "evtj";
    offer.ice_pwd = "VOkJxbRl1RmTxUk/WvJxBt";
    offer.fingerprint = {"sha-256", std::vector<uint8_t>(32, 0x5a)};
    offer.cname = "fuzz";
    offer.h264_level = 31;
    offer.candidates.push_back(*host_candidate(SocketAddress::ipv4({192, 0, 2, 7}, 50000)));
    std::vector<VideoSsrcs> ssrcs;
    for (uint32_t i = 0; i < layers; ++i) {
        ssrcs.push_back({100 + i * 2, 101 + i * 2});
    }
    add_video_sections(offer, ssrcs);
    if (audio) {
        add_audio_section(offer, 200);
    }
    return offer;
}

void check_against(const tandra::webrtc::SessionDescription& description,
                   const tandra::webrtc::OfferSettings& offer) {
    using namespace tandra::webrtc;
    const auto answer = accept_answer(description, offer);
    if (!answer) {
        require(!answer.error().message.empty());
        return;
    }
    require(answer->sections.size() == offer.sections.size());
    require(!answer->candidates.empty());
    require(!answer->fingerprints.empty());
    require(answer->ice_ufrag.size() >= 4 && answer->ice_pwd.size() >= 22);
    bool any = false;
    for (size_t i = 0; i < answer->sections.size(); ++i) {
        const AnsweredSection& section = answer->sections[i];
        require(section.kind == offer.sections[i].kind && section.mid == offer.sections[i].mid);
        if (!section.accepted) {
            continue;
        }
        any = true;
        require(section.codec_payload_type ==
                (section.kind == MediaKind::video ? h264_payload_type : opus_payload_type));
        require(!section.rtx_payload_type || section.kind == MediaKind::video);
    }
    require(any);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra::webrtc;
    static const OfferSettings one = make_offer(1, true);
    static const OfferSettings three = make_offer(3, false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto description = parse_sdp(text);
    if (!description) {
        require(!description.error().message.empty());
        return 0;
    }
    require(size <= max_sdp_size);
    check_against(*description, one);
    check_against(*description, three);
    return 0;
}
