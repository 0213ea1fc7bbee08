// How long an SRT connection stays open after its end is sent: the latency asked for, in the
// address or the options (the options win, as FFmpeg reads them last), plus a second, at most 5 s.

#include <gtest/gtest.h>

#include "output/stream/connection/srt_delivery_hold.h"

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;
using Options = std::vector<std::pair<std::string, std::string>>;

TEST(SrtDeliveryHold, TheLatencyAskedForPlusASecondAtMostFive) {
    struct Case {
        const char* address;
        Options options;
        std::chrono::milliseconds hold;
    };
    const Case cases[] = {
        {"srt://127.0.0.1:9000?mode=caller", {}, 1120ms},  // SRT's own 120 ms
        {"srt://127.0.0.1:9000", {}, 1120ms},
        {"srt://host:9000?mode=caller&latency=2000000", {}, 3000ms},
        {"srt://host:9000?latency=2500&mode=caller", {}, 1003ms},  // microseconds, rounded up
        {"srt://host:9000?mode=caller", {{"latency", "500000"}}, 1500ms},
        {"srt://host:9000?latency=2000000", {{"latency", "0"}}, 1000ms},
        {"srt://host:9000?latency=60000000", {}, 5000ms},
        {"srt://host:9000?latency=soon", {}, 1120ms},
        {"srt://host:9000?streamid=latency=9", {}, 1120ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(srt_delivery_hold(c.address, c.options), c.hold) << c.address;
    }
}

}  // namespace
}  // namespace tandra::output::stream
