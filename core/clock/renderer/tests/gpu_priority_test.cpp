#include "clock/renderer/gpu_priority.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace tandra {
namespace {

TEST(GpuPriority, ModesAndTheOverrideAreSaidInTheLog) {
    EXPECT_EQ(gpu_priority_word(1), "stream first");
    EXPECT_EQ(gpu_priority_word(2), "Windows decides");
    EXPECT_EQ(gpu_priority_word(0), "balanced");
    EXPECT_EQ(gpu_priority_word(7), "balanced");
    EXPECT_EQ(gpu_priority_line(1, nullptr),
              "[gpu] GPU priority stream first (from the settings): this system has no GPU "
              "priority class, the card schedules as it does\n");
    EXPECT_NE(gpu_priority_line(0, "2").find("Windows decides (from TANDRA_GPU_PRIORITY)"),
              std::string::npos);
    EXPECT_NE(gpu_priority_line(2, "fast").find("Windows decides (from the settings)"),
              std::string::npos);
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// A process whose nice value the test sets, that may raise its priority only when `privileged`.
struct FakeSystem {
    int nice = 0;
    bool privileged = false;
    std::vector<std::string> lines;

    PrioritySystem calls() {
        PrioritySystem calls;
        calls.cpu_nice = [this] { return nice; };
        calls.set_cpu_nice = [this](int asked) -> std::string {
            if (asked < nice && !privileged) {
                return "access denied";
            }
            nice = asked;
            return {};
        };
        calls.join_round_robin = [] { return ClockThreadRegistration{true, "SCHED_RR (test)"}; };
        return calls;
    }
    GpuPriorityControl control(std::optional<std::string_view> forced) {
        return GpuPriorityControl(forced, calls(),
                                  [this](std::string_view line) { lines.emplace_back(line); });
    }
};

TEST(GpuPriorityControl, ModeTextsAreReadTrimmedAndInAnyCase) {
    using enum GpuPriorityMode;
    const std::pair<std::string_view, std::optional<GpuPriorityMode>> cases[] = {
        {"balanced", balanced},         {" HIGH\t", balanced},      {"realtime", stream_first},
        {"Auto", stream_first},         {"stream", stream_first},   {"stream-first", stream_first},
        {"0", system_decides},          {"off\n", system_decides},  {"Normal", system_decides},
        {"windows", system_decides},    {"", std::nullopt},         {"1", std::nullopt},
        {"stream first", std::nullopt}, {"\xff\xfe", std::nullopt},
    };
    for (const auto& [text, mode] : cases) {
        EXPECT_EQ(parse_gpu_priority(text), mode) << text;
    }
    EXPECT_EQ(gpu_priority_choice(1), stream_first);
    EXPECT_EQ(gpu_priority_choice(2), system_decides);
    EXPECT_EQ(gpu_priority_choice(-4), balanced);
}

TEST(GpuPriorityControl, AForcedModeKeepsItsPlaceAndAChoiceAgainSaysNothing) {
    FakeSystem system;
    GpuPriorityControl control = system.control("off");
    EXPECT_EQ(control.mode(), GpuPriorityMode::system_decides);
    control.set_mode(1);
    control.set_mode(2);  // the forced mode itself: nothing to say
    EXPECT_EQ(system.lines,
              (std::vector<std::string>{"GPU priority: stream first chosen, but "
                                        "TANDRA_GPU_PRIORITY keeps it Windows decides\n"}));
    EXPECT_EQ(control.mode(), GpuPriorityMode::system_decides);
    EXPECT_EQ(
        control.describe("normal"),
        "gpu not adjustable, queue normal, cpu normal, Windows decides (TANDRA_GPU_PRIORITY)");

    FakeSystem unforced;
    GpuPriorityControl free = unforced.control(std::nullopt);
    free.set_mode(0);  // balanced already
    EXPECT_TRUE(unforced.lines.empty());
}

TEST(GpuPriorityControl, AnIntelCardIsLeftAlone) {
    FakeSystem system;
    system.privileged = true;
    GpuPriorityControl control = system.control(std::nullopt);
    control.announce(0x8086);
    control.set_mode(1);
    ASSERT_EQ(system.lines.size(), 2u);
    EXPECT_NE(system.lines[0].find("left as Windows set it (Intel graphics)"), std::string::npos);
    EXPECT_EQ(system.lines[1], "GPU priority: stream first (Settings > Advanced)\n");
    EXPECT_EQ(system.nice, 0);  // nothing applied
}

TEST(GpuPriorityControl, StreamFirstRaisesTheCpuWhereAllowedAndHandsItBack) {
    FakeSystem refused;
    GpuPriorityControl plain = refused.control("stream");
    EXPECT_EQ(plain.prepare(false),
              "scheduling class not adjustable (CPU above normal refused: access denied), CPU "
              "normal");

    FakeSystem system;
    system.privileged = true;
    GpuPriorityControl control = system.control(std::nullopt);
    EXPECT_EQ(control.prepare(false), "scheduling class not adjustable, CPU normal");
    control.set_mode(1);
    EXPECT_EQ(system.nice, raised_cpu_nice);
    control.set_mode(2);
    EXPECT_EQ(system.nice, 0);
    EXPECT_EQ(system.lines,
              (std::vector<std::string>{
                  "GPU priority: stream first (Settings > Advanced): scheduling class not "
                  "adjustable, CPU above normal\n",
                  "GPU priority: Windows decides (Settings > Advanced): scheduling class not "
                  "adjustable, CPU normal\n"}));
}

TEST(GpuPriorityControl, ABelowNormalProcessIsRaisedToNormalUnlessTheSystemDecides) {
    for (auto [forced, nice_after] : {std::pair<const char*, int>{nullptr, 0}, {"windows", 5}}) {
        FakeSystem system;
        system.nice = 5;
        system.privileged = true;
        GpuPriorityControl control =
            system.control(forced ? std::optional<std::string_view>(forced) : std::nullopt);
        (void)control.prepare(false);
        EXPECT_EQ(system.nice, nice_after) << (forced ? forced : "balanced");
    }
}

TEST(GpuPriorityControl, BalancedFollowsTheClockOnAirStarvedAndCalm) {
    FakeSystem system;
    GpuPriorityControl control = system.control(std::nullopt);
    (void)control.prepare(false);
    const ClockPeriodFigures late{1000, 3};
    const ClockPeriodFigures calm{1000, 0};
    control.tick(false, calm);
    control.tick(true, calm);
    control.tick(true, late);
    EXPECT_FALSE(control.state().starved);  // 1 s of starvation is not yet 2
    control.tick(true, late);
    EXPECT_TRUE(control.state().starved);
    EXPECT_EQ(control.describe("normal"),
              "gpu not adjustable, queue normal, cpu normal, balanced, on air, starved: realtime");
    ASSERT_EQ(system.lines.size(), 3u);
    EXPECT_EQ(system.lines[0],
              "GPU priority: on air: scheduling class not adjustable, CPU normal\n");
    EXPECT_EQ(system.lines[1],
              "GPU priority: program clock starved: realtime: scheduling class not adjustable, CPU "
              "normal\n");
    EXPECT_NE(system.lines[2].find("calm for 120 s"), std::string::npos);

    // 120 s of calm steps back to high; starving again doubles the back-off.
    for (int i = 0; i < 120; ++i) {
        control.tick(true, calm);
    }
    EXPECT_FALSE(control.state().starved);
    EXPECT_EQ(system.lines.back(),
              "GPU priority: calm for 120 s: back to high: scheduling class not adjustable, CPU "
              "normal\n");
    control.tick(true, late);
    control.tick(true, late);
    EXPECT_TRUE(control.state().starved);
    EXPECT_EQ(control.state().back_off_ms, 2 * first_back_off_ms);

    // Realtime was needed on air: the next time on air starts there.
    control.tick(false, calm);
    EXPECT_EQ(control.describe("normal"),
              "gpu not adjustable, queue normal, cpu normal, balanced, off air");
    control.tick(true, calm);
    EXPECT_TRUE(control.state().starved);
}

TEST(GpuPriorityControl, TheBackOffStopsAtHalfAnHour) {
    FakeSystem system;
    GpuPriorityControl control = system.control(std::nullopt);
    control.tick(true, {0, 0});
    for (int round = 0; round < 8; ++round) {
        control.tick(true, {2000, 1});
        control.tick(true, {UINT64_MAX, 0});  // a huge period neither wraps nor overshoots
    }
    EXPECT_EQ(control.state().back_off_ms, longest_back_off_ms);
    control.tick(false, {0, 0});
    control.tick(false, {UINT64_MAX, 0});
    control.tick(false, {UINT64_MAX, 0});
    EXPECT_EQ(control.state().off_air_ms, UINT64_MAX);
}

TEST(GpuPriorityControl, TheClockThreadSaysWhatTheSystemGaveIt) {
    FakeSystem system;
    GpuPriorityControl control = system.control(std::nullopt);
    EXPECT_TRUE(control.announce_clock_thread().joined);
    EXPECT_EQ(system.lines.back(),
              "Throttling: none on this system, timers at full resolution; program clock thread "
              "SCHED_RR (test)\n");

    // The real call, on a thread of its own so the test runner keeps its own class.
    ClockThreadRegistration real;
    std::thread([&] { real = system_priority_calls().join_round_robin(); }).join();
    EXPECT_TRUE(real.joined ? real.text.starts_with("SCHED_RR (thread priority ")
                            : real.text.starts_with("not registered with SCHED_RR ("))
        << real.text;
}

}  // namespace
}  // namespace tandra
