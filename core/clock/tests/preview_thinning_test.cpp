#include "clock/preview_thinning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::clock {
namespace {

const std::string slowed =
    "[perf] Studio isn't in front and the outputs missed 20% of their frames: previews at 10 fps "
    "until they keep up, so the stream gets the graphics card's time\n";
const std::string kept_up = "[perf] the outputs kept up for 10 s: previews at full rate again\n";
const std::string in_front = "[perf] Studio is in front: previews at full rate again\n";
const std::string stopped = "[perf] the outputs stopped: previews at full rate again\n";

// One second of outputs: `missed` of every 10 frames missed.
struct Second {
    uint64_t missed = 0;
    bool active = true;
    bool background = true;
    std::vector<std::string> lines;
    bool reduced = false;
};

void run(const std::vector<Second>& seconds) {
    StatsSampling sampling;
    ClockStats stats;
    uint64_t t = 0;
    for (size_t i = 0; i < seconds.size(); ++i) {
        const Second& s = seconds[i];
        stats.output_frames += 10 - s.missed;
        stats.output_lagged += s.missed;
        t += 1'000'000'000;
        const auto lines =
            sample_clock_stats(sampling, stats, instant_from_ns(t), {s.active, s.background});
        EXPECT_EQ(lines, s.lines) << "second " << i + 1;
        EXPECT_EQ(sampling.reduced, s.reduced) << "second " << i + 1;
    }
}

TEST(PreviewThinning, MissedFramesInTheBackgroundSlowThePreviewsUntilTenGoodSeconds) {
    std::vector<Second> seconds = {{2, true, true, {slowed}, true}, {5, true, true, {}, true}};
    for (int i = 0; i < 9; ++i) {
        seconds.push_back({0, true, true, {}, true});
    }
    seconds.push_back({0, true, true, {kept_up}, false});
    run(seconds);
}

TEST(PreviewThinning, ABadSecondStartsTheTenSecondsAgain) {
    std::vector<Second> seconds = {{2, true, true, {slowed}, true}};
    for (int i = 0; i < 5; ++i) {
        seconds.push_back({0, true, true, {}, true});
    }
    seconds.push_back({3, true, true, {}, true});  // no second line while reduced
    for (int i = 0; i < 9; ++i) {
        seconds.push_back({0, true, true, {}, true});
    }
    seconds.push_back({0, true, true, {kept_up}, false});
    run(seconds);
}

TEST(PreviewThinning, TheStudioInFrontOrTheOutputsStoppingBringFullRateBack) {
    run({{2, true, true, {slowed}, true}, {0, true, false, {in_front}, false}});
    run({{2, true, true, {slowed}, true}, {0, false, true, {stopped}, false}});
    // A tenth missed exactly is not more than a tenth; in front nothing slows.
    run({{1, true, true, {}, false}, {5, true, false, {}, false}});
}

TEST(PreviewThinning, NothingIsSampledBeforeAWholeSecondAndCountsGoneBackStartAgain) {
    StatsSampling sampling;
    ClockStats stats;
    stats.timed = 30;
    stats.gpu_ms = 60;
    EXPECT_TRUE(sample_clock_stats(sampling, stats, instant_from_ns(999'999'999), {}).empty());
    EXPECT_EQ(sampling.timed, 0u);
    sample_clock_stats(sampling, stats, instant_from_ns(1'000'000'000), {});
    EXPECT_EQ(sampling.average_gpu_ms, std::optional<double>(2.0));
    // A new renderer's counters from zero: the whole sums count.
    stats.timed = 10;
    stats.gpu_ms = 5;
    stats.output_frames = 4;
    stats.output_lagged = 1;
    sample_clock_stats(sampling, stats, instant_from_ns(2'000'000'000), {});
    EXPECT_EQ(sampling.average_gpu_ms, std::optional<double>(0.5));
    EXPECT_DOUBLE_EQ(sampling.missed_share, 0.2);
    // A clock gone back is no time.
    EXPECT_TRUE(sample_clock_stats(sampling, stats, instant_from_ns(1), {}).empty());
    sample_clock_stats(sampling, stats, instant_from_ns(3'000'000'000), {});
    EXPECT_FALSE(sampling.average_gpu_ms);  // no new frames
}

}  // namespace
}  // namespace tandra::clock
