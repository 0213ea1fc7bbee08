// The entries of the listener and obs-websocket client threads: the listener thread carries its
// port in its name, at most 64 obs clients run at once, and every client gives its place back,
// one whose handler failed too.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/channel.h"
#include "control/controller/thread_entries.h"
#include "testing/poll_until.h"

namespace tandra::control {
namespace {

using namespace std::chrono_literals;

sockaddr_storage v4_peer(const char* address, uint16_t port) {
    sockaddr_storage storage{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    inet_pton(AF_INET, address, &v4->sin_addr);
    return storage;
}

sockaddr_storage v6_peer(const char* address, uint16_t port) {
    sockaddr_storage storage{};
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    inet_pton(AF_INET6, address, &v6->sin6_addr);
    return storage;
}

TEST(ListenerThreads, EachRunsItsAcceptLoopUnderANameWithItsPort) {
    for (const uint16_t port : {uint16_t{28710}, uint16_t{28711}}) {
        std::promise<void> ran;
        NamedThread thread = start_listener_thread(port, [&] { ran.set_value(); });
        EXPECT_EQ(thread.name(), "tandra-control-" + std::to_string(port));
        EXPECT_EQ(ran.get_future().wait_for(60s), std::future_status::ready);
    }
}

TEST(ObsClientThreads, TheHandlerGetsThePeersAddressWithoutItsPort) {
    struct Case {
        sockaddr_storage peer;
        std::string address;
    };
    sockaddr_storage unix_peer{};
    unix_peer.ss_family = AF_UNIX;
    const std::vector<Case> cases = {
        {v4_peer("127.0.0.1", 50123), "127.0.0.1"},
        {v4_peer("192.168.1.20", 1), "192.168.1.20"},
        {v6_peer("::1", 4455), "::1"},
        {v6_peer("fe80::1:2", 4455), "fe80::1:2"},
        {unix_peer, ""},
    };
    for (const Case& c : cases) {
        auto count = std::make_shared<ObsClientCount>();
        ASSERT_TRUE(count->take());
        std::string seen = "(not called)";
        std::string lent;
        run_obs_client_thread({7, c.peer, "secret", "salt", false, count},
                              [&](int socket, const std::string& address,
                                  const std::string& password, const std::string& salt,
                                  bool auth) {
                                  EXPECT_EQ(socket, 7);
                                  EXPECT_FALSE(auth);
                                  seen = address;
                                  lent = password + "/" + salt;
                              });
        EXPECT_EQ(seen, c.address);
        EXPECT_EQ(lent, "secret/salt");
        EXPECT_EQ(count->live(), 0U);
    }
}

TEST(ObsClientThreads, ASixtyFifthClientIsRefusedUntilOneOfTheSixtyFourLeaves) {
    auto count = std::make_shared<ObsClientCount>();
    auto [release, released] = make_channel<int>(64);
    auto gate = std::make_shared<Receiver<int>>(std::move(released));
    const ObsClientHandler waiting = [gate](int, const std::string&, const std::string&,
                                            const std::string&, bool) {
        (void)gate->recv_timeout(60s);
    };
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(start_obs_client_thread({i, v4_peer("127.0.0.1", 1), "", "", true, count},
                                            waiting));
    }
    EXPECT_FALSE(start_obs_client_thread({64, {}, "", "", true, count}, waiting));
    EXPECT_EQ(count->live(), 64U);
    ASSERT_TRUE(release.try_send(1));
    ASSERT_TRUE(poll_until([&] { return count->live() == 63; }));
    EXPECT_TRUE(start_obs_client_thread({65, {}, "", "", true, count}, waiting));
    EXPECT_FALSE(start_obs_client_thread({66, {}, "", "", true, count}, waiting));
    release.close();
    ASSERT_TRUE(poll_until([&] { return count->live() == 0; }));
}

TEST(ObsClientThreads, ClientsWhoseHandlerFailsStillGiveTheirPlacesBack) {
    auto count = std::make_shared<ObsClientCount>();
    const ObsClientHandler failing = [](int, const std::string&, const std::string&,
                                        const std::string&, bool) {
        throw std::runtime_error("handshake failed");
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 64; ++i) {
            ASSERT_TRUE(poll_until([&] { return count->live() < max_obs_clients; }));
            ASSERT_TRUE(start_obs_client_thread({i, {}, "", "", true, count}, failing));
        }
    }
    ASSERT_TRUE(poll_until([&] { return count->live() == 0; }));
    std::promise<void> served;
    ASSERT_TRUE(start_obs_client_thread(
        {1, {}, "", "", true, count},
        [&](int, const std::string&, const std::string&, const std::string&, bool) {
            served.set_value();
        }));
    EXPECT_EQ(served.get_future().wait_for(60s), std::future_status::ready);
}

}  // namespace
}  // namespace tandra::control
