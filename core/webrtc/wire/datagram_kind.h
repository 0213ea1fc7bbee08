#pragma once
// What a datagram on the connection's one socket is, by its first bytes (RFC 7983, with RFC 5761
// for telling RTCP from RTP): STUN, DTLS, RTP, RTCP, or none of them (to be dropped). Says
// nothing of whether the rest is well formed: each layer's reader checks that.

#include <cstdint>
#include <span>

namespace tandra::webrtc {

enum class DatagramKind : uint8_t { unknown, stun, dtls, rtp, rtcp };

inline DatagramKind datagram_kind(std::span<const uint8_t> datagram) {
    if (datagram.empty()) {
        return DatagramKind::unknown;
    }
    const uint8_t first = datagram[0];
    if (first <= 3) {
        return datagram.size() >= 20 ? DatagramKind::stun : DatagramKind::unknown;
    }
    if (first >= 20 && first <= 63) {
        return datagram.size() >= 13 ? DatagramKind::dtls : DatagramKind::unknown;  // record header
    }
    if (first >= 128 && first <= 191) {
        if (datagram.size() < 4) {
            return DatagramKind::unknown;
        }
        const uint8_t type = datagram[1];
        if (type >= 192 && type <= 223) {
            return DatagramKind::rtcp;
        }
        return datagram.size() >= 12 ? DatagramKind::rtp : DatagramKind::unknown;
    }
    return DatagramKind::unknown;
}

}  // namespace tandra::webrtc
