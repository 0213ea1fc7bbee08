#include "control/relay/relay_wire.h"

#include <gtest/gtest.h>

namespace tandra::control {
namespace {

using namespace std::chrono_literals;

TEST(RelayWire, EndpointOfTheRelayAddress) {
    struct Case {
        std::string url;
        std::string endpoint;
    };
    for (const Case& c : std::vector<Case>{
             {"relay.example//", "wss://relay.example/remote/v1/host"},
             {"relay.example", "wss://relay.example/remote/v1/host"},
             {"ws://127.0.0.1:9000/", "ws://127.0.0.1:9000/remote/v1/host"},
             {"https://relay.example/base/", "https://relay.example/base/remote/v1/host"},
             {"", "wss:///remote/v1/host"},
         }) {
        EXPECT_EQ(relay_host_endpoint(c.url), c.endpoint) << c.url;
    }
}

TEST(RelayWire, ChannelNumbersTravelBigEndianAndUnsigned) {
    const std::vector<uint8_t> payload{9, 8};
    const std::vector<uint8_t> message = relay_binary(0x80000005u, payload);
    EXPECT_EQ(message, (std::vector<uint8_t>{0x80, 0, 0, 5, 9, 8}));
    const auto split = split_relay_binary(message);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->channel, 0x80000005u);
    EXPECT_EQ(std::vector<uint8_t>(split->payload.begin(), split->payload.end()), payload);

    const std::vector<uint8_t> four{0, 0, 0, 7};
    EXPECT_TRUE(split_relay_binary(four)->payload.empty()) << "an empty payload still arrives";
    EXPECT_FALSE(split_relay_binary(std::vector<uint8_t>{0, 0, 7}));
}

TEST(RelayWire, BackoffDoublesToThirtyAndStartsAgainAfterALongAttempt) {
    RelayBackoff backoff;
    std::vector<std::chrono::seconds> waits;
    for (int i = 0; i < 7; ++i) {
        waits.push_back(backoff.next(2s));
    }
    EXPECT_EQ(waits, (std::vector<std::chrono::seconds>{1s, 2s, 4s, 8s, 16s, 30s, 30s}));
    EXPECT_EQ(backoff.next(61s), 1s);
    EXPECT_EQ(backoff.next(60s), 2s) << "after a long attempt the waits start again";
}

TEST(RelayWire, TheLineAnEndedAttemptLeaves) {
    EXPECT_EQ(relay_ended_line(2900ms, "the relay stopped answering"),
              "remote control: the relay link ended after 2 s: the relay stopped answering");
    EXPECT_EQ(relay_ended_line(0s, std::nullopt),
              "remote control: the relay link ended after 0 s: the relay closed it");
}

}  // namespace
}  // namespace tandra::control
