#include "whip/attempt/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

namespace tandra::whip {
namespace {

using namespace std::chrono_literals;

void send_from_elsewhere(const SocketAddress& to, size_t size) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(to.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::vector<uint8_t> bytes(size, 0x80);
    ASSERT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address),
                       sizeof(address)),
              static_cast<ssize_t>(size));
    ::close(fd);
}

TEST(UdpSocket, ADatagramLongerThanTheBufferIsDroppedNotCut) {
    auto bound = bind_udp_socket(SocketAddress::ipv4({127, 0, 0, 1}, 0));
    ASSERT_TRUE(bound) << bound.error().message;
    auto socket = udp_session_socket(*bound);
    const SocketAddress local = socket->local_address();
    EXPECT_EQ(local.address_text(), "127.0.0.1");
    ASSERT_NE(local.port, 0);
    send_from_elsewhere(local, 3000);
    send_from_elsewhere(local, 100);
    std::vector<uint8_t> buffer(2000);
    auto first = socket->receive(buffer, 1s);
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().kind, ReceiveFailure::timed_out);
    auto second = socket->receive(buffer, 1s);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size, 100u);
    EXPECT_EQ(second->source.address_text(), "127.0.0.1");
}

TEST(UdpSocket, NothingToReceiveTimesOut) {
    auto bound = bind_udp_socket(SocketAddress::ipv4({127, 0, 0, 1}, 0));
    ASSERT_TRUE(bound);
    auto socket = udp_session_socket(*bound);
    std::vector<uint8_t> buffer(2000);
    auto got = socket->receive(buffer, 2ms);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, ReceiveFailure::timed_out);
}

TEST(UdpSocket, SentDatagramsArrive) {
    auto a = udp_session_socket(*bind_udp_socket(SocketAddress::ipv4({127, 0, 0, 1}, 0)));
    auto b = udp_session_socket(*bind_udp_socket(SocketAddress::ipv4({127, 0, 0, 1}, 0)));
    const std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_TRUE(a->send_to(b->local_address(), bytes));
    std::vector<uint8_t> buffer(2000);
    auto got = b->receive(buffer, 1s);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size, 3u);
    EXPECT_EQ(got->source, a->local_address());
}

}  // namespace
}  // namespace tandra::whip
