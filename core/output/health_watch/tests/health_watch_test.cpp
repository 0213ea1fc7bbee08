#include "output/health_watch/health_watch.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tandra::output {
namespace {

using std::chrono::seconds;

// An encode with two rungs on an injected clock and processor, stepped a second at a time.
class HealthWatchTwoRungs : public testing::Test {
  protected:
    void SetUp() override {
        watch = new_health_watch(2, start, [this] { return cpu; });
        rungs[0] = {1280, 720, &active[0], &keyframe[0]};
        rungs[1] = {640, 360, &active[1], &keyframe[1]};
    }
    // One second of pictures with `skipped_now` of every 30 skipped; the step at its end.
    std::optional<HealthReport> second(uint64_t skipped_now, float busy_percent = 50,
                                       float loss_percent = 0) {
        ++elapsed;
        frames += 30 - skipped_now;
        skipped += skipped_now;
        cpu.total += 1000;
        cpu.idle += static_cast<uint64_t>(1000 * (100 - busy_percent) / 100);
        return health_step(watch, start + seconds(elapsed), frames, skipped, rungs, loss_percent);
    }

    HealthClock::time_point start{};
    CpuTimes cpu{1000, 2000};
    HealthWatch watch;
    std::array<bool, 2> active{true, true};
    std::array<bool, 2> keyframe{false, false};
    std::array<WatchedRung, 2> rungs;
    int elapsed = 0;
    uint64_t frames = 0, skipped = 0;
};

TEST_F(HealthWatchTwoRungs, NothingHappensBetweenChecks) {
    EXPECT_FALSE(health_step(watch, start + std::chrono::milliseconds(999), 0, 0, rungs));
}

TEST_F(HealthWatchTwoRungs, ThreeBadSecondsShedTheHighestRungThenTwoSecondsAreNotCounted) {
    ASSERT_TRUE(second(3)->lines.empty());  // the first check only takes its sample
    EXPECT_TRUE(second(3)->lines.empty());
    EXPECT_TRUE(second(3)->lines.empty());
    const std::optional<HealthReport> shed = second(3);
    ASSERT_EQ(shed->lines.size(), 1u);
    EXPECT_EQ(shed->lines[0],
              "rung 2 (640x360) shed: the encoder skipped 10.0% of frames; 2 of 3 layers active");
    EXPECT_EQ(shed->sheds, 1u);
    EXPECT_FLOAT_EQ(*shed->skipped_percent, 10);
    EXPECT_EQ(shed->rungs_encoding, (std::vector<uint8_t>{1, 1, 0}));
    EXPECT_FALSE(active[1]);
    EXPECT_TRUE(active[0]);
    // Two seconds of cool-down, then three bad ones shed rung 1.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(second(3)->lines.empty()) << "second " << elapsed;
    const std::optional<HealthReport> next = second(3);
    ASSERT_EQ(next->lines.size(), 1u);
    EXPECT_EQ(elapsed, 9);
    EXPECT_FALSE(active[0]);
}

TEST_F(HealthWatchTwoRungs, ASecondWithoutPicturesIsNotMeasuredAndResetsTheCount) {
    second(3);
    second(3);
    second(3);
    ++elapsed;  // nothing encoded and nothing skipped
    const std::optional<HealthReport> empty =
        health_step(watch, start + seconds(elapsed), frames, skipped, rungs);
    EXPECT_TRUE(empty->second_checked);
    EXPECT_FALSE(empty->skipped_percent);
    EXPECT_EQ(watch.bad_seconds, 0u);
    EXPECT_TRUE(second(3)->lines.empty());
}

TEST_F(HealthWatchTwoRungs, TheSecondsEventComesBeforeTheTenSecondOnes) {
    for (int i = 0; i < 7; ++i) second(0, 90);
    watch.ladder.cpu_count = 4;  // the fifth overloaded review is the one at ten seconds
    EXPECT_TRUE(second(3, 90)->lines.empty());
    EXPECT_TRUE(second(3, 90)->lines.empty());
    const std::optional<HealthReport> ten = second(3, 90);  // the third bad second
    ASSERT_EQ(elapsed, 10);
    ASSERT_EQ(ten->lines.size(), 2u);
    // Both lines end with the ladder as the step leaves it.
    EXPECT_EQ(ten->lines[0],
              "rung 2 (640x360) shed: the encoder skipped 10.0% of frames; 1 of 3 layers active");
    EXPECT_EQ(ten->lines[1], "rung 1 (1280x720) shed: CPU at 90%; 1 of 3 layers active");
    EXPECT_EQ(ten->sheds, 2u);
}

TEST_F(HealthWatchTwoRungs, ARestoreWantsAKeyframeAndNamesTheHealthyStretch) {
    whip::shed_one(watch.ladder, whip::ShedReason::cpu, 90);
    active[1] = false;
    watch.ladder.calm_count = 29;
    watch.last_10s_sample = std::pair<uint64_t, uint64_t>{0, 0};
    std::optional<HealthReport> report;
    for (int i = 0; i < 10; ++i) report = second(0, 20);
    ASSERT_EQ(report->lines.size(), 1u);
    EXPECT_EQ(report->lines[0],
              "rung 2 (640x360) restored: the machine has been healthy for 300 s; All layers healthy");
    EXPECT_EQ(report->restores, 1u);
    EXPECT_TRUE(active[1]);
    EXPECT_TRUE(keyframe[1]);
}

TEST_F(HealthWatchTwoRungs, LossTheWebrtcPublicationsReportShedsARungAtTheFifthReview) {
    std::vector<std::string> lines;
    for (int i = 0; i < 50; ++i) {
        if (auto report = second(0, 20, 8.5f)) {
            lines.insert(lines.end(), report->lines.begin(), report->lines.end());
        }
        if (i == 39) {
            EXPECT_TRUE(lines.empty());  // four reviews with loss: not yet
        }
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 33), "rung 2 (640x360) shed: 8.5% loss;");
    EXPECT_FALSE(active[1]);
    EXPECT_TRUE(active[0]);
}

TEST(HealthWatch, AnUnreadableProcessorCountsAsMiddlingLoadAndKeepsItsSample) {
    bool readable = true;
    const CpuTimes first{100, 200};
    HealthWatch watch = new_health_watch(1, {}, [&]() -> std::optional<CpuTimes> {
        if (readable) return first;
        return std::nullopt;
    });
    readable = false;
    watch.ladder.cpu_count = 4;
    const std::optional<HealthReport> report = health_step(watch, HealthClock::time_point{} + seconds(10), 0, 0, {});
    ASSERT_TRUE(report);
    EXPECT_EQ(watch.ladder.cpu_count, 0u);
    EXPECT_EQ(watch.cpu_sample, first);
}

}  // namespace
}  // namespace tandra::output
