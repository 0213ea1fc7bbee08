#pragma once
// What an attempt asks of the WebRTC stack: the local description an offer is made from (ICE
// credentials, the certificate's fingerprint, the streams' SSRCs), and, once the server's answer
// has been checked, the session the loop drives (ICE towards the answer's candidates, DTLS with
// the answer's fingerprint, SRTP, RTP and RTCP for the accepted sections).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "webrtc/sdp/answer.h"
#include "webrtc/sdp/offer.h"
#include "whip/session/media_session.h"

namespace tandra::whip {

struct LocalDescription {
    std::string ice_ufrag;
    std::string ice_pwd;
    webrtc::DtlsFingerprint fingerprint;
    std::string cname;
    std::vector<webrtc::VideoSsrcs> video;  // one per video section
    uint32_t audio_ssrc = 0;
};

struct StackSettings {
    bool estimation = false;
    uint64_t initial_estimate_kbps = 0;
    std::optional<uint64_t> desired_kbps;
};

class SessionStarter {
  public:
    virtual ~SessionStarter() = default;
    virtual Result<LocalDescription> describe(size_t video_sections, bool audio) = 0;
    virtual Result<std::unique_ptr<MediaSession>> start(const webrtc::OfferSettings& offer,
                                                        const webrtc::AcceptedAnswer& answer,
                                                        const SocketAddress& local,
                                                        const StackSettings& settings,
                                                        Instant now) = 0;
};

// One starter per attempt.
using SessionStarterMaker = std::function<std::unique_ptr<SessionStarter>()>;

}  // namespace tandra::whip
