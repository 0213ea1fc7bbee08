#include "quillet/transport/testing/udp_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <random>
#include <string>
#include <thread>

namespace quillet::testing {

struct UdpProxy::State {
    int client_side = -1;  // where the client sends
    int server_side = -1;  // connected to the server
    uint16_t port = 0;
    sockaddr_storage client{};
    socklen_t client_length = 0;
    bool have_client = false;
    double drop = 0;
    std::chrono::milliseconds delay{0};
    std::mt19937 random;
    std::atomic<uint64_t> dropped{0};
    std::atomic<bool> stop{false};
    std::thread thread;

    struct Pending {
        std::chrono::steady_clock::time_point due;
        bool to_server;
        std::string bytes;
    };
    std::deque<Pending> pending;

    void run() {
        char buffer[65536];
        while (!stop.load()) {
            pollfd fds[2] = {{client_side, POLLIN, 0}, {server_side, POLLIN, 0}};
            poll(fds, 2, 5);
            const auto now = std::chrono::steady_clock::now();
            for (int side = 0; side < 2; ++side) {
                for (;;) {
                    sockaddr_storage from{};
                    socklen_t from_length = sizeof from;
                    const ssize_t n = recvfrom(side == 0 ? client_side : server_side, buffer,
                                               sizeof buffer, MSG_DONTWAIT,
                                               reinterpret_cast<sockaddr*>(&from), &from_length);
                    if (n <= 0) break;
                    if (side == 0) {
                        client = from;
                        client_length = from_length;
                        have_client = true;
                    }
                    if (std::uniform_real_distribution<double>(0, 1)(random) < drop) {
                        dropped.fetch_add(1);
                        continue;
                    }
                    pending.push_back({now + delay, side == 0, std::string(buffer, n)});
                }
            }
            while (!pending.empty() && pending.front().due <= std::chrono::steady_clock::now()) {
                const Pending& p = pending.front();
                if (p.to_server) {
                    send(server_side, p.bytes.data(), p.bytes.size(), 0);
                } else if (have_client) {
                    sendto(client_side, p.bytes.data(), p.bytes.size(), 0,
                           reinterpret_cast<sockaddr*>(&client), client_length);
                }
                pending.pop_front();
            }
        }
    }
};

UdpProxy::UdpProxy(uint16_t server_port, double drop, int delay_ms, uint32_t seed)
    : state_(std::make_shared<State>()) {
    State& s = *state_;
    s.drop = drop;
    s.delay = std::chrono::milliseconds(delay_ms);
    s.random.seed(seed);
    s.client_side = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s.client_side, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s.client_side, reinterpret_cast<sockaddr*>(&a), &length);
    s.port = ntohs(a.sin_port);
    s.server_side = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(server_port);
    connect(s.server_side, reinterpret_cast<sockaddr*>(&server), sizeof server);
    s.thread = std::thread([state = state_] { state->run(); });
}

UdpProxy::~UdpProxy() {
    state_->stop.store(true);
    state_->thread.join();
    close(state_->client_side);
    close(state_->server_side);
}

uint16_t UdpProxy::port() const { return state_->port; }
uint64_t UdpProxy::dropped() const { return state_->dropped.load(); }

}  // namespace quillet::testing
