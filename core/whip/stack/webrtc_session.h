#pragma once
// A WHIP publication's WebRTC session over the stack's layers, as the session loop drives it:
// ICE checks towards the answer's candidates (this side controlling), then DTLS with the
// answer's role and fingerprints (a certificate that doesn't match makes the session dead), then
// SRTP-protected RTP: H.264 in packetization mode 1 and Opus, each packet with the answer's mid
// and transport-wide sequence extensions, kept for retransmission on NACK (RTX), sender reports
// with the source's CNAME once a second, and egress statistics of each video section once a
// second. From the server's RTCP: receiver reports (loss and round trip), NACKs, picture loss
// and full intra requests, REMB.
//
//   auto starter = webrtc_session_starter();      // a SessionStarterMaker
//   LocalDescription local = TRY(starter()->describe(layers, audio));

#include "whip/attempt/webrtc_stack.h"

namespace tandra::whip {

inline constexpr size_t session_mtu = 1200;

SessionStarterMaker webrtc_session_starter();

}  // namespace tandra::whip
