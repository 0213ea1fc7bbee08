#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webrtc/stun/host_candidate.h"

namespace tandra::webrtc {
namespace host_candidate_test {
namespace {

TEST(HostCandidate, OffersTheBoundAddressWithTheHostPriority) {
    const auto candidate = host_candidate(SocketAddress::ipv4({192, 0, 2, 1}, 50000));
    ASSERT_TRUE(candidate.has_value()) << candidate.error().message;
    EXPECT_EQ(candidate->priority, 2130706431u);
    EXPECT_FALSE(candidate->foundation.empty());
    EXPECT_LE(candidate->foundation.size(), 32u);
    EXPECT_EQ(candidate_attribute(*candidate),
              "candidate:" + candidate->foundation + " 1 udp 2130706431 192.0.2.1 50000 typ host");

    const auto v6 = host_candidate(
        SocketAddress::ipv6({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, 9), 100);
    ASSERT_TRUE(v6.has_value());
    EXPECT_EQ(v6->priority, (126u << 24) | (100u << 8) | 255u);
    EXPECT_EQ(candidate_attribute(*v6), "candidate:" + v6->foundation + " 1 udp " +
                                            std::to_string(v6->priority) +
                                            " 2001:db8::5 9 typ host");
    EXPECT_NE(v6->foundation, candidate->foundation);
    // The same address gives the same foundation.
    EXPECT_EQ(host_candidate(SocketAddress::ipv4({192, 0, 2, 1}, 50001))->foundation,
              candidate->foundation);
}

TEST(HostCandidate, AddressesNoPeerCanReachAreRefused) {
    struct Case {
        SocketAddress address;
        std::string error;
    };
    const std::vector<Case> cases = {
        {SocketAddress::ipv4({192, 0, 2, 1}, 0), "a host candidate needs a port, not 192.0.2.1:0"},
        {SocketAddress::ipv4({0, 0, 0, 0}, 5000),
         "a host candidate cannot be the unspecified address 0.0.0.0"},
        {SocketAddress::ipv6({}, 5000), "a host candidate cannot be the unspecified address ::"},
        {SocketAddress::ipv4({224, 0, 0, 1}, 5000),
         "a host candidate cannot be the multicast or broadcast address 224.0.0.1"},
        {SocketAddress::ipv4({255, 255, 255, 255}, 5000),
         "a host candidate cannot be the multicast or broadcast address 255.255.255.255"},
        {SocketAddress::ipv6({0xff, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 5000),
         "a host candidate cannot be the multicast or broadcast address ff02::1"},
    };
    for (const Case& c : cases) {
        const auto candidate = host_candidate(c.address);
        ASSERT_FALSE(candidate.has_value()) << c.error;
        EXPECT_EQ(candidate.error().message, c.error);
    }
}

}  // namespace
}  // namespace host_candidate_test
}  // namespace tandra::webrtc
