#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock/supervisor/render_supervisor.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

class FakeClock : public SupervisorClock {
  public:
    SteadyTime now() const override { return now_; }
    int64_t unix_ms() const override {
        return 1'700'000'000'000 + std::chrono::duration_cast<Milliseconds>(now_ - start_).count();
    }
    void sleep_for(Milliseconds pause) override {
        now_ += pause;
        slept += pause;
    }
    void advance(std::chrono::seconds by) { now_ += by; }
    Milliseconds elapsed() const { return std::chrono::duration_cast<Milliseconds>(now_ - start_); }

    Milliseconds slept{0};

  private:
    SteadyTime start_ = SteadyTime{} + 1000h;
    SteadyTime now_ = start_;
};

// A studio around the supervisor: rebuilds answer from a script, every line and health is kept.
struct Studio {
    FakeClock clock;
    SupervisorRecord shared{clock.now()};
    std::deque<Result<void>> rebuilds;
    std::vector<std::string> lines;
    std::vector<std::string> stops;
    std::vector<RenderHealth> healths;
    std::vector<GraphicsHook> hooks;
    std::vector<Milliseconds> rebuild_at;  // clock time of each rebuild
    SupervisorServices services{
        [] { return std::string("stream to Twitch"); },
        [this] { return hooks; },
        [this]() -> Result<void> {
            rebuild_at.push_back(clock.elapsed());
            Result<void> next = rebuilds.empty() ? Result<void>() : rebuilds.front();
            if (!rebuilds.empty()) {
                rebuilds.pop_front();
            }
            return next;
        },
        [this] {
            stops.push_back("stream");
            return std::string("stopped");
        },
        [this] {
            stops.push_back("recording");
            return std::string("not recording");
        },
        [this] { healths.push_back(shared.render_health.get()); },
        [this](std::string_view line) { lines.emplace_back(line); },
    };

    bool recover(std::string_view reason) {
        return recover_renderer(shared, clock, services, reason);
    }
};

TEST(RenderSupervisor, ALostDeviceIsRebuiltAfterThePauseAndTheClockResumes) {
    Studio studio;
    studio.shared.on_air = true;
    EXPECT_TRUE(studio.recover("the graphics device was lost: reset"));
    EXPECT_EQ(studio.rebuild_at, (std::vector<Milliseconds>{2000ms}));
    EXPECT_EQ(studio.lines,
              (std::vector<std::string>{
                  "[render-supervisor] !!! PROGRAM PICTURE FAILED: the graphics device was lost: "
                  "reset\n",
                  "[render-supervisor] on air: stream to Twitch; they keep their last frame while "
                  "the renderer is rebuilt\n",
                  "[render-supervisor] rebuilding the renderer, attempt 1 of 3 in 10 min, after "
                  "2000 ms for the driver (on air: outputs keep their last frame meanwhile)\n",
                  "[render-supervisor] recovered: a new renderer draws again (attempt 1); the "
                  "program clock resumes, outputs carry on: stream to Twitch\n"}));
    ASSERT_EQ(studio.healths.size(), 2u);
    EXPECT_EQ(studio.healths[0],
              RenderHealth(render_health::Recovering{"the graphics device was lost: reset", 1, 3}));
    EXPECT_EQ(studio.healths[1],
              RenderHealth(render_health::Recovered{"the graphics device was lost: reset",
                                                    1'700'000'002'000}));
    EXPECT_EQ(studio.shared.last_tick.get(), studio.clock.now());
    EXPECT_FALSE(studio.shared.failing_since.get());
    EXPECT_TRUE(studio.stops.empty());
    EXPECT_EQ(clock_figures().rebuilds_in_progress.load(), 0);

    // The first good frame measures the time since the renderer was made.
    studio.clock.advance(1s);
    note_frame_success(studio.shared, studio.clock);
    EXPECT_EQ(studio.shared.first_frame_delay.get(), std::optional<Milliseconds>(1000ms));
    studio.shared.first_frame_delay.set(std::nullopt);
    note_frame_success(studio.shared, studio.clock);
    EXPECT_FALSE(studio.shared.first_frame_delay.get());
}

TEST(RenderSupervisor, ThreeFailedRebuildsEndTheOutputsWithTheLastError) {
    Studio studio;
    studio.rebuilds = {fail("no adapter"), fail("device"), fail("out of memory")};
    studio.hooks = {{"MangoHud", "/usr/lib/libMangoHud.so"}};
    EXPECT_FALSE(studio.recover("no frame could be drawn for 10 s (device)"));
    // Pauses of 2, 4 and 8 s before the attempts.
    EXPECT_EQ(studio.rebuild_at, (std::vector<Milliseconds>{2000ms, 6000ms, 14000ms}));
    EXPECT_EQ(studio.stops, (std::vector<std::string>{"stream", "recording"}));
    const std::string ending =
        "no frame could be drawn for 10 s (device); rebuilding it failed (out of memory)";
    EXPECT_EQ(studio.shared.render_health.get(),
              RenderHealth(render_health::Ended{ending, 1'700'000'014'000}));
    const std::vector<std::string> tail(studio.lines.end() - 6, studio.lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "[render-supervisor] attempt 3 failed: out of memory\n",
                        "[render-supervisor] !!! ENDING THE STREAM AND RECORDING: " + ending + "\n",
                        "[render-supervisor] stopping the stream\n",
                        "[render-supervisor] stream: stopped\n",
                        "[render-supervisor] stopping the recording\n",
                        "[render-supervisor] recording: not recording\n",
                    }));
    EXPECT_NE(studio.lines[1].find("graphics hooks are loaded into Studio and see every picture it "
                                   "shows in its windows: MangoHud (/usr/lib/libMangoHud.so). "),
              std::string::npos);
    // Off air: no on-air line and no suffix, but the outputs are still stopped.
    EXPECT_EQ(studio.lines[2],
              "[render-supervisor] rebuilding the renderer, attempt 1 of 3 in 10 min, after 2000 "
              "ms for the driver\n");
    EXPECT_FALSE(studio.shared.failing_since.get());
    EXPECT_EQ(clock_figures().rebuilds_in_progress.load(), 0);
}

TEST(RenderSupervisor, AtMostThreeAttemptsStartInTenMinutesAcrossRecoveries) {
    Studio studio;
    EXPECT_TRUE(studio.recover("a"));
    studio.clock.advance(60s);
    EXPECT_TRUE(studio.recover("b"));
    studio.clock.advance(60s);
    EXPECT_TRUE(studio.recover("c"));
    // The pauses grow across recoveries: 2, 4, 8 s.
    EXPECT_EQ(studio.clock.slept, 14000ms);
    studio.clock.advance(60s);
    studio.lines.clear();
    EXPECT_FALSE(studio.recover("d"));
    EXPECT_EQ(studio.clock.slept, 14000ms);  // no pause before giving up
    EXPECT_EQ(studio.shared.render_health.get(),
              RenderHealth(render_health::Ended{"d; it kept failing (3 rebuilds in 10 min)",
                                                studio.clock.unix_ms()}));
    // The first attempt started at 0 s; 600 s after it, it still counts; later it drops out.
    const SteadyTime first = studio.shared.rebuild_history.get().front();
    EXPECT_EQ(recent_rebuilds(studio.shared, first + 600s), 3u);
    EXPECT_EQ(recent_rebuilds(studio.shared, first + 600s + 1ms), 2u);
}

TEST(RenderSupervisor, AStopDuringThePauseOrTheMakingAbandonsTheRecoveryWithoutEndingTheOutputs) {
    struct Case {
        const char* what;
        std::vector<Milliseconds> pauses;
    };
    const Case cases[] = {
        {"a stop during the pause", {2000ms}},
        // Without a pause the stop is seen once the attempt fails.
        {"a stop while the device is made", {0ms}},
    };
    for (const Case& c : cases) {
        Studio studio;
        studio.shared.rebuild_waits.set(c.pauses);
        studio.services.rebuild = [&]() -> Result<void> {
            return fail("the graphics device was lost");
        };
        studio.shared.stopping = true;
        EXPECT_FALSE(studio.recover("lost")) << c.what;
        EXPECT_TRUE(studio.stops.empty()) << c.what;
        EXPECT_EQ(studio.shared.render_health.get(),
                  RenderHealth(render_health::Recovering{"lost", 1, 3}))
            << c.what;
        EXPECT_FALSE(studio.shared.failing_since.get()) << c.what;
    }
}

TEST(RenderSupervisor, TheFirstFailureIsKeptUntilAGoodFrame) {
    Studio studio;
    note_frame_failure(studio.shared, studio.clock, "first");
    const SteadyTime at = studio.clock.now();
    studio.clock.advance(3s);
    note_frame_failure(studio.shared, studio.clock, "second");
    ASSERT_TRUE(studio.shared.first_failure.get());
    EXPECT_EQ(studio.shared.first_failure.get()->text, "first");
    EXPECT_EQ(studio.shared.first_failure.get()->at, at);
    std::expected<int, std::string> failed = std::unexpected(std::string("readback"));
    note_frame_result(studio.shared, studio.clock, std::expected<int, std::string>(1),
                      [](const std::string& e) { return e; });
    EXPECT_FALSE(studio.shared.first_failure.get());
    note_frame_result(studio.shared, studio.clock, failed, [](const std::string& e) { return e; });
    EXPECT_EQ(studio.shared.first_failure.get()->text, "readback");
}

TEST(RenderSupervisor, CaughtFailuresGiveTheirMessage) {
    EXPECT_EQ(panic_payload_message(std::make_exception_ptr(std::runtime_error("boom"))), "boom");
    EXPECT_EQ(panic_payload_message(std::make_exception_ptr(std::string("owned"))), "owned");
    EXPECT_EQ(panic_payload_message(std::make_exception_ptr("view")), "view");
    EXPECT_EQ(panic_payload_message(std::make_exception_ptr(42)), "a panic with no message");
    EXPECT_EQ(panic_payload_message(nullptr), "a panic with no message");
}

TEST(RenderSupervisor, TheWatchdogOutwaitsTheSupervisorsOwnWorstCase) {
    Studio studio;
    const Milliseconds limit = recovery_watchdog_limit(studio.shared.rebuild_waits.get(),
                                                       studio.shared.make_limit.get());
    // Every pause (2 + 4 + 8 s) and three rebuilds each waiting the whole 20 s device limit.
    EXPECT_GT(limit, 14000ms + 3 * 20000ms);
    EXPECT_GE(limit, 90000ms);
    EXPECT_GT(recovery_watchdog_limit({60000ms}, 30000ms), 3 * (60000ms + 30000ms));

    studio.shared.on_air = true;
    const SteadyTime start = studio.clock.now();
    // A stuck clock: a warning from 10 s, the end from 45 s, each once.
    EXPECT_EQ(watchdog_look(studio.shared, start + 9s).kind, WatchdogDecision::Kind::nothing);
    EXPECT_EQ(watchdog_look(studio.shared, start + 10s).kind, WatchdogDecision::Kind::warn_stuck);
    EXPECT_EQ(watchdog_look(studio.shared, start + 11s).kind, WatchdogDecision::Kind::nothing);
    EXPECT_EQ(watchdog_look(studio.shared, start + 45s),
              (WatchdogDecision{WatchdogDecision::Kind::end_outputs,
                                "the program clock hasn't ticked for 45 s while on air"}));
    EXPECT_EQ(watchdog_look(studio.shared, start + 50s).kind, WatchdogDecision::Kind::nothing);

    // During a recovery only its own length counts, and only past the limit.
    studio.shared.stuck_state = StuckState::none;
    studio.shared.failing_since.set(start);
    EXPECT_EQ(watchdog_look(studio.shared, start + 90s).kind, WatchdogDecision::Kind::nothing);
    const auto end = watchdog_look(studio.shared, start + limit);
    EXPECT_EQ(end.kind, WatchdogDecision::Kind::end_outputs);
    EXPECT_EQ(end.reason.rfind("rebuilding the renderer has taken ", 0), 0u);
}

TEST(GraphicsHooks, HooksAreFoundInTheProcessMapOnce) {
    const std::string maps =
        "7f0000000000-7f0000001000 r-xp 00000000 08:01 123 /usr/lib/libc.so.6\n"
        "7f0000001000-7f0000002000 r-xp 00000000 08:01 124 /usr/lib/mangohud/libMangoHud.so\n"
        "7f0000002000-7f0000003000 r--p 00001000 08:01 124 /usr/lib/mangohud/libMangoHud.so\n"
        "7f0000003000-7f0000004000 r-xp 00000000 08:01 125 /usr/lib/libvkbasalt.so\n"
        "7f0000004000-7f0000005000 r-xp 00000000 08:01 126 /home/u/.steam/ubuntu12_64/"
        "gameoverlayrenderer.so\n"
        "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0 [stack]\n";
    const std::vector<GraphicsHook> hooks = graphics_hooks_in_maps(maps);
    EXPECT_EQ(graphics_hooks_text(hooks),
              "MangoHud (/usr/lib/mangohud/libMangoHud.so); vkBasalt (/usr/lib/libvkbasalt.so); "
              "the Steam overlay (/home/u/.steam/ubuntu12_64/gameoverlayrenderer.so)");
    EXPECT_TRUE(graphics_hooks_in_maps("").empty());
}

TEST(GraphicsHooks, AHookIsKnownByItsWholeFileNameInAnyLetterCase) {
    struct Case {
        const char* path;
        std::optional<std::string_view> description;
    };
    const std::string_view discord = "Discord's overlay";
    const std::string_view capture =
        "OBS Studio's game capture (also used by Streamlabs and TikTok LIVE Studio)";
    const Case cases[] = {
        {R"(C:\Users\u\AppData\Local\Discord\DiscordHook64.dll)", discord},
        {"C:/Program Files/obs-studio/data/graphics-hook32.dll", capture},
        {R"(C:\Program Files\obs-studio\data\graphics-hook64.dll)", capture},
        {"RTSSHooks64.dll", "RivaTuner Statistics Server's overlay (MSI Afterburner)"},
        {"/usr/lib/x86_64-linux-gnu/mangohud/libMangoHud.so", "MangoHud"},
        {"/home/u/.steam/ubuntu12_64/gameoverlayrenderer.so", "the Steam overlay"},
        {R"(C:\Discord\DiscordHook64.dll.bak)", std::nullopt},
        {"xdiscordhook64.dll", std::nullopt},
        {"/usr/lib/libMangoHud.so.old", std::nullopt},
        {"/usr/lib/libvkbasalt.so/", std::nullopt},
        {R"(C:\hooks\)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graphics_hook_name(c.path), c.description) << c.path;
    }
    // Two known modules, in the order the process map first names them.
    const std::string maps =
        "7f0000000000-7f0000001000 r-xp 00000000 08:01 130 /opt/hooks/libvkbasalt.so\n"
        "7f0000001000-7f0000002000 r-xp 00000000 08:01 131 /opt/hooks/libvkbasalt.so.bak\n"
        "7f0000002000-7f0000003000 r-xp 00000000 08:01 132 /opt/hooks/libMangoHud_opengl.so\n";
    EXPECT_EQ(graphics_hooks_text(graphics_hooks_in_maps(maps)),
              "vkBasalt (/opt/hooks/libvkbasalt.so); MangoHud (/opt/hooks/libMangoHud_opengl.so)");
}

}  // namespace
}  // namespace tandra
