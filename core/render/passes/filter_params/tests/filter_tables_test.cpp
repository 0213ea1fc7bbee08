#include "render/passes/filter_params/filter_tables.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "model/neon/neon_ignition.h"

namespace tandra::render {
namespace {

Uuid id(uint8_t n) {
    Uuid u;
    u.bytes[15] = n;
    return u;
}

TEST(FilterTables, TheRenderClockBelongsToItsThread) {
    set_render_clock(1234);
    int64_t other = 0;
    std::thread([&] { other = render_clock(); }).join();
    EXPECT_EQ(other, no_render_time);
    EXPECT_EQ(render_clock(), 1234);
}

TEST(FilterTables, InstalledTablesAnswerLookupsAndReplaceTheOldOnes) {
    install_develop_runs({{id(1), {100, 50}}});
    install_develop_waiting({id(2)});
    install_tube_lit_at({{id(3), 700}});
    install_shadow_lifts({{id(4), 0.5f}});
    EXPECT_EQ(develop_run_of(id(1)), (DevelopRun{100, 50}));
    EXPECT_TRUE(has_develop_run(id(1)));
    EXPECT_FALSE(has_develop_run(id(2)));
    EXPECT_TRUE(develop_waiting(id(2)));
    EXPECT_EQ(tube_lit_at(id(3)), 700);
    EXPECT_EQ(shadow_lift_of(id(4)), 0.5f);
    EXPECT_EQ(develop_runs_copy(), (DevelopRuns{{id(1), {100, 50}}}));

    // The next frame's tables drop what is not in them.
    install_develop_runs({});
    install_tube_lit_at({});
    install_shadow_lifts({});
    EXPECT_FALSE(develop_run_of(id(1)));
    EXPECT_FALSE(tube_lit_at(id(3)));
    // A shadow without an entry rests.
    EXPECT_EQ(shadow_lift_of(id(4)), 0.0f);

    // Another thread's tables are its own.
    bool seen_elsewhere = true;
    install_develop_runs({{id(1), {0, 10}}});
    std::thread([&] { seen_elsewhere = has_develop_run(id(1)); }).join();
    EXPECT_FALSE(seen_elsewhere);
}

TEST(FilterTables, DevelopRunsRunUntilTheirDuration) {
    constexpr int64_t far = std::numeric_limits<int64_t>::max();
    struct Row {
        DevelopRuns runs;
        int64_t time;
        bool running;
    };
    const Row rows[]{
        {{}, 0, false},
        {{{id(1), {1000, 500}}}, 1499, true},
        {{{id(1), {1000, 500}}}, 1500, false},
        {{{id(1), {1000, 500}}, {id(2), {1400, 500}}}, 1500, true},
        // Before its start a run still counts; the difference saturates instead of wrapping.
        {{{id(1), {1000, 500}}}, 0, true},
        {{{id(1), {-far, 500}}}, far, false},
        {{{id(1), {far, 500}}}, -far, true},
    };
    for (const Row& row : rows) {
        install_develop_runs(row.runs);
        EXPECT_EQ(any_develop_running(row.time), row.running) << row.time;
    }
}

TEST(FilterTables, ScrollPositionsLiveWhileTheirStampStays) {
    install_scroll_stamps({{id(1), 7}, {id(2), 9}});
    EXPECT_EQ(scroll_stamp_of(id(1)), 7u);
    scroll_state_of(id(1)).offset_x = 0.25;
    scroll_state_of(id(2)).offset_y = 0.5;

    install_scroll_stamps({{id(2), 9}});
    EXPECT_EQ(find_scroll_state(id(1)), nullptr);
    ASSERT_NE(find_scroll_state(id(2)), nullptr);
    EXPECT_EQ(find_scroll_state(id(2))->offset_y, 0.5);
    EXPECT_FALSE(scroll_stamp_of(id(1)));

    // Back again, it starts from offset 0.
    install_scroll_stamps({{id(1), 7}, {id(2), 9}});
    EXPECT_EQ(scroll_state_of(id(1)).offset_x, 0.0);
}

TEST(FilterTables, ATubeFlickersUntilItsSwitchingOnEnds) {
    const Uuid tube = id(9);
    const int64_t length = static_cast<int64_t>(ignite_curve(tube_seed(tube)).length_ms);
    ASSERT_GE(length, 600);
    install_tube_lit_at({});
    EXPECT_FALSE(tube_flickering(tube, 0));
    EXPECT_FALSE(any_tube_flickering(0));
    install_tube_lit_at({{tube, 10000}});
    struct Row {
        int64_t time;
        bool flickering;
    };
    const Row rows[]{
        {10000, true},
        {10000 + length - 1, true},
        {10000 + length + 1, false},
        // Lit later than the time asked: still flickering.
        {5000, true},
        {std::numeric_limits<int64_t>::min(), true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(tube_flickering(tube, row.time), row.flickering) << row.time;
        EXPECT_EQ(any_tube_flickering(row.time), row.flickering) << row.time;
        EXPECT_FALSE(tube_flickering(id(8), row.time));
    }
}

TEST(FilterTables, TubeSeedsMixBothHalvesOfTheId) {
    // u = 0, v = 1: h = mix(golden), seed = mix((1 ^ h) + golden).
    const uint64_t golden = 0x9E3779B97F4A7C15;
    const auto mix = [](uint64_t z) {
        z ^= z >> 30;
        z *= 0xBF58476D1CE4E5B9;
        z ^= z >> 27;
        z *= 0x94D049BB133111EB;
        return z ^ (z >> 31);
    };
    EXPECT_EQ(tube_seed(id(1)), mix((1 ^ mix(golden)) + golden));
    Uuid high;
    high.bytes[0] = 1;  // u = 1 << 56
    EXPECT_EQ(tube_seed(high), mix((0 ^ mix((uint64_t{1} << 56) + golden)) + golden));
}

}  // namespace
}  // namespace tandra::render
