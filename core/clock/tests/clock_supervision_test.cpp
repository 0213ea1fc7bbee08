#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "clock_fakes.h"
#include "clock/clock_thread.h"

namespace tandra::clock {
namespace {

using namespace std::chrono_literals;
using testing::ClockRig;
using testing::FakeRenderer;
using testing::FakeSupervisorClock;

// A clock that runs `ticks` ticks, each sleep moving the supervisor's time by `per_tick`; every
// recovery is recorded, and one that rebuilds puts a new renderer in the slot.
struct Supervised {
    ClockRig rig;
    FakeSupervisorClock time;
    std::vector<std::string> reasons;
    bool rebuilds = true;
    std::chrono::milliseconds recovery_takes = 2000ms;

    Supervised() {
        rig.shared.supervisor_clock = &time;
        rig.link();
        rig.feed->snapshot.animating = true;
    }

    void run(int ticks, std::chrono::milliseconds per_tick = 0ms) {
        int sleeps = 0;
        rig.clock.on_sleep = [&] {
            time.at += per_tick;
            if (++sleeps == ticks) {
                rig.shared.stop.request_stop();
            }
        };
        auto made = std::move(*rig.shared.renderer_slot.lenient());
        run_program_clock(
            rig.shared, rig.clock,
            [&]() -> Result<std::unique_ptr<ProgramRenderer>> { return std::move(made); },
            [&](ClockShared& shared, std::string_view reason) {
                reasons.emplace_back(reason);
                if (!rebuilds) {
                    return false;
                }
                auto fresh = std::make_unique<FakeRenderer>(rig.clock);
                rig.renderer = fresh.get();
                *shared.renderer_slot.lenient() = std::move(fresh);
                shared.supervisor.renderer_made_at.set(time.now());
                rig.clock.advance_ns(static_cast<uint64_t>(recovery_takes.count()) * 1'000'000);
                time.at += 40ms;
                return true;
            });
    }

    bool logged(std::string_view part) const {
        for (const std::string& line : rig.lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST(ClockSupervision, ALostDeviceIsMadeAgainAndTheGridSkipsTheTicksTheRecoveryTook) {
    Supervised s;
    s.rig.renderer->lost = "the driver was reset";
    s.run(2);
    ASSERT_EQ(s.reasons,
              std::vector<std::string>{"the graphics device was lost: the driver was reset"});
    // 2 s at 30 frames a second.
    EXPECT_TRUE(s.logged("on a new grid (60 ticks, 2.0 s, held the last picture)\n"));
    EXPECT_TRUE(
        s.logged("[render-supervisor] the new renderer's first frame drew 40 ms after it "
                 "was made; the program clock is drawing again (tick "));
    EXPECT_FALSE(s.logged("outputs fed"));  // no outputs ran
}

TEST(ClockSupervision, FramesFailingForTenSecondsWhileOutputsRunMakeTheRendererAgain) {
    struct Case {
        bool outputs;
        std::optional<std::string> first_reason;
    };
    const std::vector<Case> cases = {
        {false, std::nullopt},
        {true, "no frame could be drawn for 10 s (out of card memory)"},
    };
    for (const Case& c : cases) {
        Supervised s;
        s.rebuilds = false;
        if (c.outputs) {
            *s.rig.shared.main_stream.lenient() = "rtmp://live.example/app";
        }
        s.rig.renderer->failure = "out of card memory";
        s.run(13, 1000ms);  // the first failure at 0 s; nothing before the tenth second
        EXPECT_EQ(s.reasons.empty() ? std::nullopt : std::optional(s.reasons.front()),
                  c.first_reason)
            << c.outputs;
    }
}

TEST(ClockSupervision, AGoodFrameForgetsTheFailuresBeforeIt) {
    Supervised s;
    s.rebuilds = false;
    *s.rig.shared.main_stream.lenient() = "rtmp://live.example/app";
    s.rig.renderer->failure = "out of card memory";
    int sleeps = 0;
    s.rig.clock.on_sleep = [&] {
        s.time.at += 1000ms;
        if (++sleeps == 6) {
            s.rig.renderer->failure.clear();  // one good frame at 6 s
        }
        if (sleeps == 7) {
            s.rig.renderer->failure = "out of card memory";
        }
        if (sleeps == 14) {
            s.rig.shared.stop.request_stop();
        }
    };
    auto made = std::move(*s.rig.shared.renderer_slot.lenient());
    run_program_clock(
        s.rig.shared, s.rig.clock,
        [&]() -> Result<std::unique_ptr<ProgramRenderer>> { return std::move(made); },
        [&](ClockShared&, std::string_view reason) {
            s.reasons.emplace_back(reason);
            return false;
        });
    EXPECT_TRUE(s.reasons.empty());  // failing again from 7 s: 7 s by the last tick
}

TEST(ClockSupervision, AFailedTickIsACrashToRecoverFrom) {
    Supervised s;
    s.rebuilds = false;
    s.rig.renderer->throw_next = true;
    s.run(2);
    ASSERT_EQ(s.reasons, std::vector<std::string>{"the program clock crashed: drawing blew up"});
    EXPECT_TRUE(s.logged("[render-supervisor] !!! THE PROGRAM CLOCK PANICKED: drawing blew up\n"));
    EXPECT_FALSE(s.logged("on a new grid"));  // nothing was made again
}

// Leaves `lock` broken, as a holder that failed would.
template <typename T>
void break_lock(NamedLock<T>& lock) {
    try {
        auto held = lock.strict();
        throw std::runtime_error("the holder failed");
    } catch (const std::runtime_error&) {
    }
}

// A lock the tick takes strictly, left broken, ends that tick with the lock's name; its mark is
// cleared, so the clock draws again on the next tick.
TEST(ClockSupervision, ABrokenLockEndsTheTickWithItsNameAndTheClockDrawsAgain) {
    struct Case {
        std::string name;
        std::function<void(ClockShared&)> leave_broken;
    };
    const std::vector<Case> cases = {
        {"interacting", [](ClockShared& shared) { break_lock(shared.interacting); }},
        {"sink", [](ClockShared& shared) { break_lock(shared.sink); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Supervised s;
        s.rebuilds = false;
        c.leave_broken(s.rig.shared);
        s.run(3);
        ASSERT_EQ(s.reasons.size(), 1u);
        EXPECT_EQ(s.reasons[0].rfind("the program clock crashed: " + c.name + ": ", 0), 0u)
            << s.reasons[0];
        EXPECT_GT(s.rig.shared.stats.strict()->timed, 0u) << "no frame was drawn after the failure";
    }
}

TEST(ClockSupervision, ATickTheWatchdogGaveUpOnSaysSoWhenItComesBack) {
    struct Case {
        StuckState watchdog_made;
        std::chrono::milliseconds away;
        std::optional<std::string> line;
        std::vector<std::string> reasons;
    };
    const std::vector<Case> cases = {
        {StuckState::none, 12s, std::nullopt, {}},
        {StuckState::stuck_in_call,
         12'340ms,
         "[render-supervisor] the program clock came back from the call it was stuck in, after "
         "12.3 s; the device it was stuck on is marked hung, so the renderer is rebuilt now\n",
         {"the graphics device was lost: the frame the program clock was drawing was stuck for "
          "12.3 s"}},
        // The outputs were ended already: nothing is made again for it.
        {StuckState::outputs_ended,
         50s,
         "[render-supervisor] the program clock came back after 50.0 s, too late: the outputs "
         "had been ended\n",
         {}},
    };
    for (const Case& c : cases) {
        Supervised s;
        int drawn = 0;
        std::vector<StuckState> at_draw;
        s.rig.feed->on_frame_drawn = [&](std::span<const CapturePicture>) {
            at_draw.push_back(s.rig.shared.supervisor.stuck_state.load());
            if (++drawn == 1) {  // the first drawing hangs until the watchdog has acted
                s.time.at += c.away;
                s.rig.shared.supervisor.stuck_state = c.watchdog_made;
            }
        };
        s.run(3);
        EXPECT_EQ(s.reasons, c.reasons) << static_cast<int>(c.watchdog_made);
        const size_t came_back = static_cast<size_t>(std::count_if(
            s.rig.lines.begin(), s.rig.lines.end(),
            [](const std::string& line) { return line.find("came back") != std::string::npos; }));
        EXPECT_EQ(came_back, c.line ? 1u : 0u);
        if (c.line) {
            EXPECT_TRUE(s.logged(*c.line)) << *c.line;
        }
        // Every later tick starts with the state put back.
        ASSERT_GE(at_draw.size(), 2u);
        EXPECT_EQ(at_draw[1], StuckState::none);
    }
}

}  // namespace
}  // namespace tandra::clock
