// While the clock keeps drawing a collection that did not change, the debug lines say why, once
// a second; a changing collection, a still one or debug lines not asked for write nothing.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "clock/clock_tick.h"
#include "clock/redraw_log.h"
#include "clock_fakes.h"
#include "output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;
using testing::fresh_pacing;

constexpr std::string_view prefix = "[debug] [redraw] drawn again without a change: ";

std::vector<std::string> redraw_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.starts_with("[debug] [redraw]")) {
            found.push_back(line);
        }
    }
    return found;
}

struct RedrawRow {
    std::string what;
    bool debug = true;
    std::string_view cause;   // empty: the picture holds still
    bool edited = false;      // every tick sees a new revision
    size_t lines = 0;         // over two seconds of ticks at 30 frames a second
};

TEST(RedrawLog, ADrawingWithoutAChangeSaysItsCauseOnceASecond) {
    const std::vector<RedrawRow> rows = {
        // The first drawing shows the collection; the next ones, at 33 ms and then past 1033 ms,
        // draw it again without a change.
        {"a filter fading", true, "filter fade", false, 2},
        {"the same without debug lines", false, "filter fade", false, 0},
        {"an edit on every tick", true, "filter fade", true, 0},
        {"a still picture", true, "", false, 0},
    };
    for (const RedrawRow& row : rows) {
        SCOPED_TRACE(row.what);
        ClockRig rig;
        rig.shared.redraw_debug = row.debug;
        rig.feed->snapshot.animating = !row.cause.empty();
        rig.feed->snapshot.animating_cause = row.cause;
        rig.link();
        ClockPacing pacing = fresh_pacing(rig.clock);
        for (int tick = 0; tick < 60; ++tick) {
            if (row.edited) {
                rig.feed->snapshot.program_marker += 1;
            }
            run_clock_tick(rig.shared, pacing, rig.clock);
        }
        const std::vector<std::string> lines = redraw_lines(rig.lines);
        ASSERT_EQ(lines.size(), row.lines);
        for (const std::string& line : lines) {
            EXPECT_EQ(line, std::string(prefix) + std::string(row.cause) + "\n");
        }
        // Something was drawn on every tick but the still picture's later ones.
        EXPECT_GE(rig.shared.stats.strict()->rendered, row.cause.empty() ? 1u : 60u);
    }
}

// A still collection whose renderer says its own side changed (a web page on show painted) is
// drawn on the ticks it says so and on no other, and the debug line names the renderer's cause.
TEST(RedrawLog, TheRenderersOwnCauseDrawsJustTheTicksItHolds) {
    ClockRig rig;
    rig.shared.redraw_debug = true;
    rig.link();
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    const auto rendered = [&rig] { return rig.shared.stats.strict()->rendered; };
    const uint64_t first = rendered();
    ASSERT_GE(first, 1u) << "the first tick shows the collection";
    const std::vector<bool> paints = {false, false, true, false, false, false, true, true, false};
    uint64_t wanted = first;
    for (const bool painted : paints) {
        rig.renderer->own_cause =
            painted ? std::optional<std::string_view>("pending work") : std::nullopt;
        run_clock_tick(rig.shared, pacing, rig.clock);
        wanted += painted ? 1 : 0;
        EXPECT_EQ(rendered(), wanted);
    }
    const std::vector<std::string> lines = redraw_lines(rig.lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), std::string(prefix) + "pending work\n");
}

TEST(RedrawLog, TheEnvironmentAsksForTheLinesWithOne) {
    const char* kept = std::getenv(std::string(redraw_debug_variable).c_str());
    const std::string before = kept ? kept : "";
    for (const auto& [value, asked] : std::vector<std::pair<const char*, bool>>{
             {"1", true}, {" 1\n", true}, {"0", false}, {"yes", false}, {"", false}}) {
        SCOPED_TRACE(value);
        setenv(std::string(redraw_debug_variable).c_str(), value, 1);
        EXPECT_EQ(redraw_debug_asked(), asked);
    }
    unsetenv(std::string(redraw_debug_variable).c_str());
    EXPECT_FALSE(redraw_debug_asked());
    if (kept) {
        setenv(std::string(redraw_debug_variable).c_str(), before.c_str(), 1);
    }
}

}  // namespace
}  // namespace tandra::clock
