// The bound card's watch on lists of the test's own, and a socket of the studio's own pinned to
// the loopback card.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "output/stream/card/card_watch.h"
#include "output/stream/card/udp_pin.h"

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;

IpAddress watch_v4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    IpAddress address;
    address.bytes = {a, b, c, d};
    return address;
}

NetworkCard watched_eth0(bool link) {
    NetworkCard card;
    card.name = "eth0";
    card.index = 2;
    card.up = true;
    card.link = link;
    card.addresses = {watch_v4(192, 0, 2, 7)};
    return card;
}

TEST(CardWatch, ALostLinkAsksForOneReconnectWithTheTextInTheMessage) {
    auto link = std::make_shared<std::atomic<bool>>(true);
    auto lists = std::make_shared<std::atomic<int>>(0);
    CardWatchJob job;
    job.binding = CardBinding{"eth0", 2, watch_v4(192, 0, 2, 7)};
    job.interval = 10ms;
    job.status = std::make_shared<SinkStatusCell>();
    job.reconnect_request = cancel_flag_new();
    job.lister = [link, lists] {
        ++*lists;
        return std::expected<NetworkCards, std::string>(NetworkCards{watched_eth0(link->load())});
    };
    const auto status = job.status;
    const auto request = job.reconnect_request;
    testing::internal::CaptureStderr();
    const CancelFlag cancel = start_card_watch(job);
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (lists->load() < 3 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(request->load());
    link->store(false);
    while (!request->load() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(request->load());
    EXPECT_EQ(lock_sink_status(*status)->note, "eth0 lost its link");
    // It has ended: no more lists.
    std::this_thread::sleep_for(50ms);
    const int listed = lists->load();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(lists->load(), listed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[network] eth0 lost its link: reconnecting\n");
    cancel_flag_set(cancel);
}

TEST(CardWatch, ACancelledWatchNeverAsks) {
    CardWatchJob job;
    job.binding = CardBinding{"eth0", 2, watch_v4(192, 0, 2, 7)};
    job.interval = 10ms;
    job.reconnect_request = cancel_flag_new();
    job.lister = [] { return std::expected<NetworkCards, std::string>(NetworkCards{}); };
    const CancelFlag cancel = cancel_flag_new();
    cancel_flag_set(cancel);
    watch_bound_card(job, cancel);
    EXPECT_FALSE(job.reconnect_request->load());
}

TEST(UdpPin, ASocketPinnedToTheLoopbackCardSendsFromItsAddress) {
    ResolvedCard lo;
    lo.name = "lo";
    lo.v4 = watch_v4(127, 0, 0, 1);
    auto fd = pin_udp_socket(lo, false);
    ASSERT_TRUE(fd) << fd.error();
    sockaddr_in local{};
    socklen_t size = sizeof local;
    ASSERT_EQ(::getsockname(*fd, reinterpret_cast<sockaddr*>(&local), &size), 0);
    EXPECT_EQ(ntohl(local.sin_addr.s_addr), 0x7f000001u);
    ::close(*fd);
    EXPECT_EQ(pin_udp_socket(lo, true).error(), "lo has no address for this server");
}

}  // namespace
}  // namespace tandra::output::stream
