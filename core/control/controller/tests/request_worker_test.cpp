// Request workers: at most 32 at once, each giving its place back once, a failing handler too.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "control/controller/request_worker.h"
#include "testing/poll_until.h"

namespace tandra::control {
namespace {

using namespace std::chrono_literals;

TEST(RequestWorkers, AThirtyThirdAtOnceIsRefusedAndEveryPlaceComesBack) {
    auto in_flight = std::make_shared<std::atomic<uint64_t>>(0);
    auto [replies, received] = make_channel<std::string>(1024);
    auto [hold, held] = make_channel<int>(1);
    auto gate = std::make_shared<Receiver<int>>(std::move(held));
    const RequestHandler blocking = [gate](std::string_view request,
                                           const Sender<std::string>& out) {
        (void)gate->recv_timeout(60s);
        (void)out.try_send(std::string(request));
    };
    for (int i = 0; i < 32; ++i) {
        ASSERT_TRUE(start_request_worker({replies, "r" + std::to_string(i), in_flight, blocking}));
    }
    const auto refused = start_request_worker({replies, "late", in_flight, blocking});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "too many requests at once");
    EXPECT_EQ(in_flight->load(), 32U);
    hold.close();
    ASSERT_TRUE(tandra::poll_until([&] { return in_flight->load() == 0; }));
    size_t answered = 0;
    while (received.try_recv()) {
        ++answered;
    }
    EXPECT_EQ(answered, 32U);
}

TEST(RequestWorkers, HandlersThatFailStillGiveTheirPlacesBack) {
    auto in_flight = std::make_shared<std::atomic<uint64_t>>(0);
    auto [replies, received] = make_channel<std::string>(64);
    const RequestHandler failing = [](std::string_view, const Sender<std::string>& out) {
        (void)out.try_send("partial");
        throw std::runtime_error("broken handler");
    };
    // More failing workers than there are places, one after the other: each is admitted.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(start_request_worker({replies, "x", in_flight, failing})) << i;
        ASSERT_TRUE(tandra::poll_until([&] { return in_flight->load() == 0; })) << i;
    }
    size_t partial = 0;
    while (received.try_recv()) {
        ++partial;
    }
    EXPECT_EQ(partial, 40U);
}

}  // namespace
}  // namespace tandra::control
