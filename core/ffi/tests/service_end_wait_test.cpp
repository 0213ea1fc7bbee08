// The streaming service's end calls run on threads nothing joins; the quit sequence's wait and a
// core's close both wait for every one of them, within their bounds.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "live/end_notices.h"
#include "net/service_calls/pending_end_calls.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace std::chrono_literals;

// Two end calls on their way, one of each count, that come back once let go.
struct EndCallsOnTheirWay {
    EndCallsOnTheirWay() {
        live::raise_end_notices();
        pending_end_calls().raise();
    }
    // Finishes both from another thread a moment after being let go.
    std::jthread finish_soon() {
        return std::jthread([] {
            std::this_thread::sleep_for(100ms);
            live::lower_end_notices();
            pending_end_calls().complete();
        });
    }
};

TEST(ServiceEndWait, TheQuitWaitSeesBothKindsOfEndCall) {
    EndCallsOnTheirWay calls;
    EXPECT_EQ(core_live_end_notices_pending(), 2u);
    EXPECT_EQ(core_live_end_notices_wait(0), 2u);
    std::jthread finishing = calls.finish_soon();
    EXPECT_EQ(core_live_end_notices_wait(30'000), 0u);
}

TEST(ServiceEndWait, ClosingACoreWaitsForTheEndCallsStillOnTheirWay) {
    EndCallsOnTheirWay calls;
    CoreHandle core = open_in_memory();
    std::jthread finishing = calls.finish_soon();
    core.reset();  // closes the core
    EXPECT_EQ(core_live_end_notices_pending(), 0u);
}

}  // namespace
}  // namespace tandra
