// A stopped stream playing out its delay, on a clock the test moves: it is waited for until it
// ends, given up past its delay and 30 s, cut short when the control closes; then it is said, the
// streaming service is told, it leaves the draining list and the live flag falls with the last.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "live/drain_workers.h"
#include "live/live_control.h"

namespace tandra::live {
namespace {

using namespace std::chrono_literals;

// A clock that moves only when the drain sleeps.
struct MovedClock {
    std::chrono::steady_clock::time_point at{};
    DrainClock clock() {
        return {[this] { return at; }, [this](std::chrono::milliseconds span) { at += span; }};
    }
};

TEST(LiveDrain, AStreamIsWaitedForUntilItEndsOrGivenUpPastItsDelay) {
    struct Case {
        const char* what;
        uint32_t delay_secs;
        std::optional<std::chrono::milliseconds> ends_after;  // none: never by itself
        bool stop_asked;
        bool last_draining;
        std::chrono::milliseconds said_after;
        bool cut;
    };
    const Case cases[] = {
        {"ends a second after its 20 s delay", 20, 21s, false, true, 21s, false},
        {"never ends: given up after the delay and 30 s", 20, std::nullopt, false, true, 50s, true},
        {"no delay, never ends: given up after 30 s", 0, std::nullopt, false, false, 30s, true},
        {"the control closes: cut short, then it ends", 20, std::nullopt, true, true, 0s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MovedClock moved;
        const auto start = moved.at;
        bool cut = false;
        int notices = 0;
        int taken = 0;
        std::vector<std::pair<std::string, std::chrono::milliseconds>> said;
        DrainJob job;
        job.name = "Twitch";
        job.delay_secs = c.delay_secs;
        job.ended = [&] {
            return cut ? c.stop_asked : c.ends_after && moved.at - start >= *c.ends_after;
        };
        job.cut_short = [&] { cut = true; };
        job.end_notice = [&] { ++notices; };
        job.take_off_list = [&] {
            ++taken;
            return c.last_draining;
        };
        set_live_flag(true);
        std::stop_source stop;
        if (c.stop_asked) {
            stop.request_stop();
        }
        run_drain(job, moved.clock(), stop.get_token(), [&](std::string_view line) {
            said.emplace_back(std::string(line),
                              std::chrono::duration_cast<std::chrono::milliseconds>(moved.at - start));
        });
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].first, "[tandra-live] Twitch: the delay played out; the stream has ended\n");
        EXPECT_EQ(said[0].second, c.said_after);
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(live_flag().load(), !c.last_draining) << "the flag falls with the last only";
    }
    set_live_flag(false);
}

TEST(LiveDrain, AStreamWithoutAnEndNoticeTellsNobody) {
    MovedClock moved;
    DrainJob job;
    job.name = "Own server";
    job.ended = [] { return true; };
    job.cut_short = [] { FAIL() << "an ended stream is not cut"; };
    job.take_off_list = [] { return false; };
    run_drain(job, moved.clock(), std::stop_token{}, [](std::string_view) {});
    EXPECT_EQ(moved.at, std::chrono::steady_clock::time_point{}) << "an ended stream is not waited for";
}

}  // namespace
}  // namespace tandra::live
