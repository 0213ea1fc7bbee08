// A UDP forwarder for tests between one client and a server on 127.0.0.1 that drops and delays
// datagrams in both directions, by a seeded pseudo-random draw.
#pragma once

#include <cstdint>
#include <memory>

namespace quillet::testing {

class UdpProxy {
public:
    // drop: the share of datagrams lost (0..1); delay_ms: added to every forwarded one.
    UdpProxy(uint16_t server_port, double drop, int delay_ms, uint32_t seed = 1);
    ~UdpProxy();
    uint16_t port() const;
    uint64_t dropped() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace quillet::testing
