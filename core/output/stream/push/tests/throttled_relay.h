#pragma once
// A slow link of the test's own on this machine: a TCP relay on a free loopback port that passes
// what it takes to a server on 127.0.0.1 no faster than a given bit rate, and the server's answers
// back at once. It keeps little in flight, as a real link's modest buffers do: a small receiving
// buffer and a network's segment size, so the pushing side feels the limit within a moment.

#include <atomic>
#include <cstdint>
#include <thread>

namespace tandra::output::stream::test {

class ThrottledRelay {
  public:
    ThrottledRelay(uint16_t server_port, uint64_t bits_per_second);
    ~ThrottledRelay();
    ThrottledRelay(const ThrottledRelay&) = delete;
    ThrottledRelay& operator=(const ThrottledRelay&) = delete;

    uint16_t port() const { return port_; }
    // Bytes passed on to the server so far.
    uint64_t passed() const { return passed_.load(); }
    // A connection is being relayed: its client has not closed it, or the relay still passes on
    // what the client sent before.
    bool relaying() const { return relaying_.load(); }

  private:
    void run();
    void relay(int client, int server);

    uint16_t server_port_;
    uint64_t bytes_per_second_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> passed_{0};
    std::atomic<bool> relaying_{false};
    std::thread thread_;
};

}  // namespace tandra::output::stream::test
