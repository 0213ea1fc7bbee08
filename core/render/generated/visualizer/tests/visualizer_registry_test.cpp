// The registry between the visualizer worker and the compositor, on a clock the test sets.

#include "render/generated/visualizer/visualizer_registry.h"

#include <gtest/gtest.h>

namespace tandra::visualizer {
namespace {

using namespace std::chrono_literals;

struct Registry : ::testing::Test {
    std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};
    VisualizerRegistry registry{[this] { return now; }};
    Uuid a = *parse_uuid_opt("0190d5a4-0000-7000-8000-00000000000a");
    Uuid b = *parse_uuid_opt("0190d5a4-0000-7000-8000-00000000000b");
};

TEST_F(Registry, ADrawMarkCountsForJustUnderASecond) {
    EXPECT_FALSE(registry.drawn_recently(a));
    EXPECT_FALSE(registry.drawn_at(a));
    registry.mark_drawn(a);
    EXPECT_EQ(registry.drawn_at(a), now);
    now += 999ms;
    EXPECT_TRUE(registry.drawn_recently(a));
    now += 1ms;
    EXPECT_FALSE(registry.drawn_recently(a));
    // A mark later than now (the clock read on another thread first) counts as just drawn.
    registry.mark_drawn(a);
    now -= 5s;
    EXPECT_TRUE(registry.drawn_recently(a));
}

TEST_F(Registry, AReadingKeepsFor250Ms) {
    registry.put_reading(a, {0.1f, 0.2f, 0.3f});
    now += 249ms;
    EXPECT_EQ(registry.reading(a), (ThreeBands{0.1f, 0.2f, 0.3f}));
    now += 1ms;
    EXPECT_FALSE(registry.reading(a));
    EXPECT_FALSE(registry.reading(b));
    // One taken later than now counts as just taken.
    registry.put_reading(a, {0.4f, 0.5f, 0.6f}, now + 1h);
    now += 10min;
    EXPECT_EQ(registry.reading(a), (ThreeBands{0.4f, 0.5f, 0.6f}));
}

TEST_F(Registry, AReplacedFrameStaysValidForItsHolder) {
    EXPECT_EQ(registry.frame(a), nullptr);
    VisualizerFrame first;
    first.bars_left = {0.5f};
    registry.put_frame(a, first);
    const std::shared_ptr<const VisualizerFrame> held = registry.frame(a);
    VisualizerFrame second;
    second.bars_left = {0.25f};
    registry.put_frame(a, second);
    EXPECT_EQ(held->bars_left, std::vector<float>{0.5f});
    EXPECT_EQ(registry.frame(a)->bars_left, std::vector<float>{0.25f});
}

TEST_F(Registry, RetainDropsEveryTableEntryOfOtherIds) {
    for (const Uuid& id : {a, b}) {
        registry.put_frame(id, VisualizerFrame{});
        registry.mark_drawn(id);
        registry.put_reading(id, {1, 1, 1});
    }
    registry.retain({b});
    EXPECT_EQ(registry.frame(a), nullptr);
    EXPECT_FALSE(registry.drawn_recently(a));
    EXPECT_FALSE(registry.reading(a));
    EXPECT_NE(registry.frame(b), nullptr);
    registry.retain({});
    EXPECT_EQ(registry.frame(b), nullptr);
    EXPECT_FALSE(registry.drawn_recently(b));
    EXPECT_FALSE(registry.reading(b));
}

TEST_F(Registry, TheAnimatingFlagIsWhatWasLastSet) {
    EXPECT_FALSE(registry.animating());
    registry.set_animating(true);
    EXPECT_TRUE(registry.animating());
    EXPECT_FALSE(visualizer_registry().animating());  // the process's own is apart
}

}  // namespace
}  // namespace tandra::visualizer
