#pragma once
// The mouth as avatar applications take it over VMC: one OSC bundle of a "/VMC/Ext/Blend/Val"
// message per blendshape and a "/VMC/Ext/Blend/Apply", built once per pairing with only its
// values rewritten before each send, one UDP datagram a tick.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tandra::avatar {

struct VmcPacket {
    std::vector<uint8_t> bytes;
    std::vector<size_t> value_offsets;  // where each name's 4-byte value sits
    size_t count = 0;
};

VmcPacket build_vmc_packet(const std::vector<std::string>& names);
// Values into the first slots; one that is not finite is 0, others clamped to 0..1.
void write_vmc_values(VmcPacket& packet, std::span<const float> values);

// An IPv4 or IPv6 destination.
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family() const { return storage.ss_family; }
    friend bool operator==(const SocketAddress& a, const SocketAddress& b);
};

enum class SendOutcome : uint8_t { sent, dropped };

// The worker's UDP sockets, one a family, each opened the first time a packet needs it.
class VmcSockets {
  public:
    VmcSockets() = default;
    VmcSockets(const VmcSockets&) = delete;
    VmcSockets& operator=(const VmcSockets&) = delete;
    ~VmcSockets();

    // One datagram without waiting; a full send buffer drops it. The error says why not.
    std::optional<std::string> send(const VmcPacket& packet, const SocketAddress& to,
                                    SendOutcome* outcome = nullptr);
    bool has_socket(int family) const;

  private:
    int v4_ = -1;
    int v6_ = -1;
};

// The packet with its first values 0, three times (so that a lost datagram or two still leaves
// the mouth closed); errors are ignored.
void send_closed_mouth(VmcSockets& sockets, const VmcPacket& packet, const SocketAddress& to);

}  // namespace tandra::avatar
