#include "avatar/vmc/vmc_packet.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace tandra::avatar {

namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// An OSC string: its bytes, then one to four zero bytes to a multiple of four.
void put_osc_string(std::vector<uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
    const size_t pad = 4 - text.size() % 4;
    out.insert(out.end(), pad, 0);
}

int open_socket(int family) {
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_storage any{};
    socklen_t length = 0;
    if (family == AF_INET) {
        auto* a = reinterpret_cast<sockaddr_in*>(&any);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_ANY);
        length = sizeof(sockaddr_in);
    } else {
        auto* a = reinterpret_cast<sockaddr_in6*>(&any);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_any;
        length = sizeof(sockaddr_in6);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&any), length) != 0 || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool operator==(const SocketAddress& a, const SocketAddress& b) {
    return a.length == b.length && std::memcmp(&a.storage, &b.storage, a.length) == 0;
}

VmcPacket build_vmc_packet(const std::vector<std::string>& names) {
    VmcPacket packet;
    packet.count = names.size();
    packet.bytes.reserve(64 * names.size() + 64);
    put_osc_string(packet.bytes, "#bundle");
    put_u32(packet.bytes, 0);
    put_u32(packet.bytes, 1);  // time tag 1: at once
    for (const std::string& name : names) {
        std::vector<uint8_t> message;
        put_osc_string(message, "/VMC/Ext/Blend/Val");
        put_osc_string(message, ",sf");
        put_osc_string(message, name);
        put_u32(message, 0);
        put_u32(packet.bytes, static_cast<uint32_t>(message.size()));
        packet.value_offsets.push_back(packet.bytes.size() + message.size() - 4);
        packet.bytes.insert(packet.bytes.end(), message.begin(), message.end());
    }
    std::vector<uint8_t> apply;
    put_osc_string(apply, "/VMC/Ext/Blend/Apply");
    put_osc_string(apply, ",");
    put_u32(packet.bytes, static_cast<uint32_t>(apply.size()));
    packet.bytes.insert(packet.bytes.end(), apply.begin(), apply.end());
    return packet;
}

void write_vmc_values(VmcPacket& packet, std::span<const float> values) {
    const size_t n = std::min(packet.count, values.size());
    for (size_t i = 0; i < n; ++i) {
        const float v = std::isfinite(values[i]) ? std::clamp(values[i], 0.0f, 1.0f) : 0.0f;
        const uint32_t bits = std::bit_cast<uint32_t>(v);
        uint8_t* at = packet.bytes.data() + packet.value_offsets[i];
        at[0] = static_cast<uint8_t>(bits >> 24);
        at[1] = static_cast<uint8_t>(bits >> 16);
        at[2] = static_cast<uint8_t>(bits >> 8);
        at[3] = static_cast<uint8_t>(bits);
    }
}

VmcSockets::~VmcSockets() {
    for (int fd : {v4_, v6_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool VmcSockets::has_socket(int family) const {
    return (family == AF_INET ? v4_ : v6_) >= 0;
}

std::optional<std::string> VmcSockets::send(const VmcPacket& packet, const SocketAddress& to,
                                            SendOutcome* outcome) {
    int& fd = to.family() == AF_INET ? v4_ : v6_;
    if (fd < 0) {
        fd = open_socket(to.family() == AF_INET ? AF_INET : AF_INET6);
        if (fd < 0) {
            return "couldn't open a network socket";
        }
    }
    const ssize_t sent = ::sendto(fd, packet.bytes.data(), packet.bytes.size(), MSG_DONTWAIT,
                                  reinterpret_cast<const sockaddr*>(&to.storage), to.length);
    if (sent >= 0) {
        if (outcome) {
            *outcome = SendOutcome::sent;
        }
        return std::nullopt;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (outcome) {
            *outcome = SendOutcome::dropped;
        }
        return std::nullopt;
    }
    return std::string(std::strerror(errno));
}

void send_closed_mouth(VmcSockets& sockets, const VmcPacket& packet, const SocketAddress& to) {
    VmcPacket closed = packet;
    const std::vector<float> zeros(std::min<size_t>(closed.count, 15), 0.0f);
    write_vmc_values(closed, zeros);
    for (int i = 0; i < 3; ++i) {
        (void)sockets.send(closed, to);
    }
}

}  // namespace tandra::avatar
