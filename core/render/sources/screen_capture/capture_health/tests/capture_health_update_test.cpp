#include "render/sources/screen_capture/capture_health/capture_health_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tandra {
namespace {

using namespace std::chrono_literals;

Uuid id_ending(uint8_t last) {
    Uuid id{};
    id.bytes[15] = last;
    return id;
}

// One capture fed to the update every half second at a chosen rate, with the log kept.
struct StarveRig {
    CaptureHealth state;
    CaptureInstant now = CaptureInstant{} + 1000s;
    double pictures = 0;
    std::vector<std::string> lines;
    int gpu_reads = 0;
    GpuReading gpu{95.0, std::string("Miner"), 40};

    void run(double seconds, double fps, bool on_program, const StarveDebug* debug = nullptr) {
        for (double t = 0; t < seconds; t += 0.5) {
            now += 500ms;
            pictures += fps / 2;
            CaptureSample sample;
            sample.id = id_ending(7);
            sample.name = "Desk";
            sample.kind = "display";
            sample.pictures = static_cast<uint64_t>(pictures);
            sample.on_program = on_program;
            capture_health_update(
                state, {.now = now,
                        .canvas_fps = 30,
                        .captures = {sample},
                        .read_gpu = [this] { return ++gpu_reads, gpu; },
                        .debug = debug,
                        .log = [this](std::string_view line) { lines.emplace_back(line); }});
        }
    }
    const TrackedCapture& capture() const { return state.tracked.at(id_ending(7)); }
};

TEST(CaptureHealthUpdate, StarvedOnTheProgramGivesTheNoticeAndOneLineThenRecovers) {
    StarveRig rig;
    rig.run(3, 30, true);
    EXPECT_FALSE(rig.capture().starved);
    EXPECT_EQ(rig.gpu_reads, 0) << "the card is not asked while every capture keeps up";
    rig.run(10, 4, true);
    ASSERT_TRUE(rig.capture().starved);
    EXPECT_EQ(rig.capture().why, StarvingCause::gpu_busy);
    ASSERT_TRUE(rig.state.notice);
    EXPECT_EQ(rig.state.notice->seq, 1u);
    EXPECT_EQ(rig.state.notice->id, id_ending(7));
    EXPECT_EQ(rig.state.notice->app, "Miner");
    EXPECT_NEAR(rig.state.notice->fresh_fps, 4, 0.5);
    ASSERT_EQ(rig.lines.size(), 1u);
    EXPECT_EQ(rig.lines[0],
              "screen capture: \"Desk\": starved of new pictures: 4 a second on a 30 fps canvas "
              "for 5 s (the output repeats the last one); the graphics card 95% busy drawing, "
              "Miner 40% [gpu_busy]\n");

    rig.run(6, 30, true);
    EXPECT_FALSE(rig.capture().starved);
    EXPECT_EQ(rig.capture().why, StarvingCause::none);
    EXPECT_FALSE(rig.state.notice);
    ASSERT_EQ(rig.lines.size(), 2u);
    EXPECT_EQ(rig.lines[1], "screen capture: \"Desk\": new pictures keep up again (30 a second)\n");
}

TEST(CaptureHealthUpdate, ACaptureOffTheProgramNeverStarves) {
    StarveRig rig;
    rig.run(3, 30, false);
    rig.run(20, 1, false);
    EXPECT_FALSE(rig.capture().starved);
    EXPECT_FALSE(rig.capture().candidate_since);
    EXPECT_FALSE(rig.state.notice);
    EXPECT_TRUE(rig.lines.empty());
    // A starved capture taken off the program recovers at once.
    rig.run(3, 30, true);
    rig.run(10, 2, true);
    ASSERT_TRUE(rig.capture().starved);
    rig.run(0.5, 2, false);
    EXPECT_FALSE(rig.capture().starved);
    EXPECT_FALSE(rig.state.notice);
}

TEST(CaptureHealthUpdate, WithoutEvidenceASlowCaptureIsNotStarved) {
    StarveRig rig;
    rig.gpu = {50.0, std::nullopt, 0};
    rig.run(3, 30, true);
    rig.run(20, 2, true);
    EXPECT_FALSE(rig.capture().starved);
    EXPECT_GT(rig.gpu_reads, 0) << "a capture falling behind has the card read";
    // A desktop that changes far more often than the capture delivers is evidence of its own.
    CaptureHealth state;
    CaptureInstant now{};
    for (int i = 0; i < 30; ++i) {
        now += 500ms;
        CaptureSample sample{uint64_t(i) * 15, "Game", "game", id_ending(1), uint64_t(i), true};
        capture_health_update(state, {.now = now, .canvas_fps = 30, .captures = {sample}});
    }
    ASSERT_TRUE(state.tracked.at(id_ending(1)).starved);
    EXPECT_EQ(state.tracked.at(id_ending(1)).why, StarvingCause::screen_changed_more);
    EXPECT_EQ(state.notice->why, StarvingCause::screen_changed_more);
}

TEST(CaptureHealthUpdate, UpdatesRunAtMostTwiceASecondAndForgetClosedCaptures) {
    CaptureHealth state;
    const CaptureInstant start{};
    CaptureSample a{std::nullopt, "A", "window", id_ending(1), 10, true};
    CaptureSample b{std::nullopt, "B", "game", id_ending(2), 10, false};
    capture_health_update(state, {.now = start + 1s, .canvas_fps = 0, .captures = {a, b}});
    EXPECT_EQ(state.canvas_fps, 1) << "the canvas rate used is at least 1";
    EXPECT_EQ(state.kinds, (CaptureKinds{{a.id, "window"}, {b.id, "game"}}));
    capture_health_update(state, {.now = start + 1400ms, .canvas_fps = 30, .captures = {a}});
    EXPECT_EQ(state.tracked.size(), 2u) << "a second update within 500 ms is dropped";
    capture_health_update(state, {.now = start + 1500ms, .canvas_fps = 30, .captures = {a}});
    EXPECT_EQ(state.tracked.size(), 1u);
    EXPECT_EQ(state.kinds, (CaptureKinds{{a.id, "window"}}));
    EXPECT_EQ(*state.last_update, start + 1500ms);
}

TEST(CaptureHealthUpdate, StarveDebugReadsItsPieces) {
    struct Case {
        std::string text;
        std::optional<double> rate;
        std::optional<double> gpu;
        std::optional<std::string> app;
    };
    const Case cases[] = {
        {"2", 2, std::nullopt, std::nullopt},
        {" 2.5 , 97 , Miner , 40 ", 2.5, 97, "Miner"},
        {"-3,x", 0, std::nullopt, std::nullopt},
        {"1,95,Miner", 1, 95, std::nullopt},
        {"1,95,,40", 1, 95, std::nullopt},
        {"1,95,Miner,lots", 1, 95, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"fast", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<StarveDebug> debug = parse_starve_debug(c.text);
        ASSERT_EQ(debug.has_value(), c.rate.has_value()) << c.text;
        if (debug) {
            EXPECT_EQ(debug->rate, *c.rate) << c.text;
            EXPECT_EQ(debug->gpu_percent, c.gpu) << c.text;
            EXPECT_EQ(debug->app, c.app) << c.text;
        }
    }
    EXPECT_EQ(starve_debug_line(*parse_starve_debug("2.5")),
              "screen capture: TANDRA_DEBUG_STARVE_CAPTURES: counting 2.5 new pictures a second "
              "8 s after each capture opens\n");
}

TEST(CaptureHealthUpdate, StarveDebugMakesAFastCaptureStarve) {
    StarveRig rig;
    const StarveDebug debug{1, 99.0, std::nullopt, 0};
    rig.run(30, 30, true, &debug);
    ASSERT_TRUE(rig.capture().starved);
    EXPECT_NEAR(*rig.capture().fresh_fps, 1, 0.01);
    ASSERT_EQ(rig.lines.size(), 1u);
    EXPECT_NE(rig.lines[0].find("; the graphics card 99% busy drawing [gpu_busy]\n"),
              std::string::npos)
        << rig.lines[0];
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// The verdict on one capture on the program that kept up at 30 pictures a second, then fell to
// `slow_fps` with the card at 50% for `quiet_s` seconds, then had the card at `gpu_percent` for
// 10 s, the desktop changing `desktop_ratio` times as often as it delivered throughout.
struct VerdictCase {
    const char* name;
    double slow_fps;
    double quiet_s;
    double gpu_percent;
    double desktop_ratio;  // 0: the desktop doesn't say
    bool starved;
    StarvingCause why;
};

TEST(CaptureHealthUpdate, TheVerdictOnASlowCaptureTakesEvidence) {
    const VerdictCase cases[] = {
        {"a busy card a minute after it kept up", 4, 60, 95, 0, true, StarvingCause::gpu_busy},
        {"a busy card three minutes after it kept up", 4, 180, 95, 0, false, StarvingCause::none},
        {"a still screen with an idle card", 4, 60, 50, 0, false, StarvingCause::none},
        {"a desktop changing three times as often", 6, 0, 50, 3, true,
         StarvingCause::screen_changed_more},
        {"a desktop changing 1.4 times as often, both slow", 4, 0, 50, 1.4, false,
         StarvingCause::none},
        {"a capture keeping up at half the rate", 15, 0, 95, 3, false, StarvingCause::none},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureHealth state;
        CaptureInstant now = CaptureInstant{} + 1000s;
        double pictures = 0;
        double updates = 0;
        const auto run = [&](double seconds, double fps, double gpu) {
            for (double t = 0; t < seconds; t += 0.5) {
                now += 500ms;
                pictures += fps / 2;
                updates += (c.desktop_ratio > 0 ? c.desktop_ratio * fps : 0) / 2;
                CaptureSample sample;
                if (c.desktop_ratio > 0) {
                    sample.desktop_updates = uint64_t(updates);
                }
                sample.name = "Game";
                sample.kind = "game";
                sample.id = id_ending(3);
                sample.pictures = uint64_t(pictures);
                sample.on_program = true;
                evaluate_captures(state, now, 30, {gpu, std::nullopt, 0},
                                  std::span<const CaptureSample>(&sample, 1));
            }
        };
        run(3, 30, 50);
        run(c.quiet_s, c.slow_fps, 50);
        run(10, c.slow_fps, c.gpu_percent);
        const TrackedCapture& capture = state.tracked.at(id_ending(3));
        EXPECT_EQ(capture.starved, c.starved);
        EXPECT_EQ(capture.why, c.why);
        EXPECT_EQ(state.notice.has_value(), c.starved);
    }
}

}  // namespace
}  // namespace tandra
