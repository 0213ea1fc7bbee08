// A Quillet relay for tests on 127.0.0.1: ngtcp2's server side with GnuTLS, our own small HTTP/3
// server part (SETTINGS with WebTransport, the CONNECT answered 200) and a scripted control
// stream: it answers the publisher's Setup with its own and then sends the messages it is given.
// One client at a time, on a thread of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillet::transport::ngtcp2::testing {

class TestRelay {
public:
    struct Script {
        bool webtransport = true;
        bool answer_setup = true;  // false: the relay stays silent on the control stream
        // Framed control messages sent right after the relay's Setup.
        std::vector<std::string> after_setup{};
    };

    TestRelay(const std::string& certificate_file, const std::string& key_file, Script script);
    ~TestRelay();

    uint16_t port() const;
    // Where the relay listens for its client, and the address its peer must be (a proxy in
    // between changes nothing here).
    // Queues framed control messages for the session's control stream; they wait there until the
    // publisher has opened it.
    void SendControl(const std::string& bytes);
    // Waits (at most `limit`) until the predicate holds over what was received.
    struct Seen {
        std::string control;                          // the publisher's control bytes
        std::map<int64_t, std::string> uni;           // its unidirectional streams, after the prefix
        std::map<int64_t, bool> uni_fin;
        bool session = false;                         // the CONNECT was answered
    };
    bool WaitFor(const std::function<bool(const Seen&)>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(30));
    Seen seen() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace quillet::transport::ngtcp2::testing
