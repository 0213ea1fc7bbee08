#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clock/supervisor/render_watchdog.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

// Time that stands still until a test moves it; safe to read from the watchdog's threads.
class StillClock : public SupervisorClock {
  public:
    SteadyTime now() const override { return SteadyTime(Milliseconds(now_ms_.load())); }
    int64_t unix_ms() const override { return 1'700'000'000'000 + now_ms_.load(); }
    void sleep_for(Milliseconds pause) override { now_ms_ += pause.count(); }
    void advance(Milliseconds by) { now_ms_ += by.count(); }

  private:
    std::atomic<int64_t> now_ms_{3'600'000};
};

// Everything the watchdog says and does, kept for the test.
struct Outputs {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> stops;
    std::atomic<int> notices{0};

    SupervisorServices services() {
        SupervisorServices s;
        s.on_air_description = [] { return std::string("stream to Twitch"); };
        s.graphics_hooks = [] { return std::vector<GraphicsHook>{}; };
        s.rebuild = [] { return Result<void>(); };
        s.stop_stream = [this] { return note_stop("stream"); };
        s.stop_recording = [this] { return note_stop("recording"); };
        s.notify_remote_control = [this] { ++notices; };
        s.log = [this](std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        };
        return s;
    }
    std::string note_stop(const char* what) {
        std::lock_guard lock(mutex);
        stops.emplace_back(what);
        return "stopped";
    }
    std::vector<std::string> stopped() {
        std::lock_guard lock(mutex);
        return stops;
    }
};

struct Watched {
    StillClock clock;
    SupervisorRecord shared{clock.now()};
    Outputs outputs;
    std::optional<Milliseconds> processor_wait = 0ms;
    std::optional<RenderWatchdog> watchdog;

    Watched() {
        shared.on_air = true;
        shared.clock_thread_id = 77;
        watchdog.emplace(shared, clock, outputs.services(),
                         [this](uint32_t id) -> std::optional<Milliseconds> {
                             EXPECT_EQ(id, 77u);
                             return processor_wait;
                         });
    }
};

TEST(RenderWatchdog, AHungClockIsReportedOnceThenTheOutputsEndOnTheirOwnThread) {
    Watched w;
    EXPECT_EQ(w.watchdog->look().kind, WatchdogDecision::Kind::nothing);
    w.clock.advance(10s);
    EXPECT_EQ(w.watchdog->look().kind, WatchdogDecision::Kind::warn_stuck);
    EXPECT_EQ(w.outputs.lines,
              std::vector<std::string>{
                  "[render-supervisor] !!! WATCHDOG: the program clock hasn't ticked for 10 s "
                  "while on air: it's stuck in a call (the graphics driver, most likely). The "
                  "stream stays up on its last frame; the renderer is rebuilt when the call "
                  "returns, and the stream ends only if the clock is still stuck at 45 s\n"});
    EXPECT_EQ(w.shared.stuck_state.load(), StuckState::stuck_in_call);
    const RenderHealth health = w.shared.render_health.get();
    ASSERT_TRUE(std::holds_alternative<render_health::Recovering>(health));
    w.clock.advance(1s);
    EXPECT_EQ(w.watchdog->look().kind, WatchdogDecision::Kind::nothing);

    w.clock.advance(34s);
    EXPECT_EQ(w.watchdog->look().reason, "the program clock hasn't ticked for 45 s while on air");
    EXPECT_EQ(w.shared.stuck_state.load(), StuckState::outputs_ended);
    w.watchdog.reset();  // waits for the ending
    EXPECT_EQ(w.outputs.lines.at(1),
              "[render-supervisor] !!! WATCHDOG: the program clock hasn't "
              "ticked for 45 s while on air; recovery failed\n");
    EXPECT_EQ(w.outputs.stopped(), (std::vector<std::string>{"stream", "recording"}));
    EXPECT_FALSE(w.shared.on_air.load());
    EXPECT_TRUE(std::holds_alternative<render_health::Ended>(w.shared.render_health.get()));
}

TEST(RenderWatchdog, AStarvedClockThreadIsAnOverloadNotAHungDevice) {
    Watched w;
    w.processor_wait = 1000ms;
    EXPECT_EQ(w.watchdog->look().kind, WatchdogDecision::Kind::nothing);
    w.clock.advance(10s);
    w.processor_wait = 7000ms;  // 6 of the 10 silent seconds spent waiting for a processor
    EXPECT_EQ(w.watchdog->look().kind, WatchdogDecision::Kind::warn_overloaded);
    ASSERT_EQ(w.outputs.lines.size(), 1u);
    const std::string line = w.outputs.lines[0];
    const std::string said =
        "[render-supervisor] the program clock hasn't ticked for 10 s while on air, but it isn't "
        "stuck: it waited for a processor 60% of that time (the computer is overloaded; load ";
    EXPECT_EQ(line.substr(0, said.size()), said) << line;
    EXPECT_TRUE(line.ends_with("). The renderer is kept; the stream ends only if the clock is "
                               "still silent at 45 s\n"))
        << line;
    // The device is not at fault: the status stays healthy, and the tick is not marked stuck.
    EXPECT_TRUE(std::holds_alternative<render_health::Healthy>(w.shared.render_health.get()));
    EXPECT_EQ(w.shared.stuck_state.load(), StuckState::none);

    // Still waiting: said once. Once the waiting no longer explains the silence, the tick is
    // stuck after all.
    w.clock.advance(2s);
    w.processor_wait = 8000ms;  // 7 of 12 s
    EXPECT_EQ(w.watchdog->look().kind, WatchdogDecision::Kind::nothing);
    w.clock.advance(4s);
    EXPECT_EQ(w.watchdog->look().kind, WatchdogDecision::Kind::warn_stuck);  // 7 of 16 s
    EXPECT_EQ(w.shared.stuck_state.load(), StuckState::stuck_in_call);
    EXPECT_EQ(w.outputs.lines.size(), 2u);
}

TEST(RenderWatchdog, AClockThatTicksAgainIsGuardedAgainstTheNextStall) {
    Watched w;
    w.clock.advance(10s);
    EXPECT_EQ(w.watchdog->look().kind, WatchdogDecision::Kind::warn_stuck);
    w.shared.last_tick.set(w.clock.now());  // the clock ticks again
    EXPECT_EQ(w.watchdog->look().kind, WatchdogDecision::Kind::nothing);
    w.clock.advance(12s);
    EXPECT_EQ(w.watchdog->look().kind, WatchdogDecision::Kind::warn_stuck);
    // Off air nothing is looked at, not even the scheduler's figures.
    w.shared.on_air = false;
    w.processor_wait = std::nullopt;
    w.clock.advance(60s);
    EXPECT_EQ(w.watchdog->look().kind, WatchdogDecision::Kind::nothing);
    EXPECT_TRUE(w.outputs.stopped().empty());
}

TEST(RenderWatchdog, TheLookingThreadEndsTheOutputsOfAClockThatStopped) {
    Watched w;
    w.clock.advance(46s);
    w.watchdog->start();
    // The thread looks every 250 ms; the ending comes at its first look.
    poll_until([&] { return w.outputs.stopped().size() >= 2; });
    w.watchdog.reset();
    EXPECT_EQ(w.outputs.stopped(), (std::vector<std::string>{"stream", "recording"}));
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(RenderWatchdog, TheOverloadNoticeNamesTheSystemsLoadOrAQuestionMark) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tandra-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        const char* what;
        std::optional<std::string> contents;  // none: no file
        std::string text;
    };
    const Case cases[] = {
        {"a proc load file", "0.52 0.58 0.59 1/489 12345\n", "0.52 0.58 0.59"},
        {"fewer figures", "3.10 2.00\n", "3.10 2.00"},
        {"an empty file", "", "?"},
        {"no file", std::nullopt, "?"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = folder / "loadavg";
        std::filesystem::remove(file);
        if (c.contents) {
            std::ofstream(file) << *c.contents;
        }
        EXPECT_EQ(load_average_text(file.string()), c.text) << c.what;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandra
