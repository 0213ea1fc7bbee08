// The compatible path's counters: runs of picture numbers as the paints see them, and the
// minute's summary line that starts the next period.

#include "preview/presentation/frame_stats.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/qt_printers.h"

namespace tandra {
namespace {

struct Paint {
    std::uint64_t serial;
    std::int64_t atMs;
};

TEST(FrameStats, CountsNewRepeatedSkippedAndLatePictures) {
    const struct {
        const char* name;
        std::vector<Paint> paints;
        double intervalMs;
        std::uint64_t newFrames, skipped, repeats, late, painted;
    } rows[] = {
        {"one repeat and two never painted", {{5, 0}, {5, 16}, {8, 50}}, 16.0, 2, 2, 1, 0, 3},
        {"on time", {{1, 0}, {2, 16}, {3, 33}}, 16.0, 3, 0, 0, 0, 3},
        {"half a frame late", {{1, 0}, {2, 24}, {3, 40}}, 16.0, 3, 0, 0, 1, 3},
        {"a gap allows its own time", {{1, 0}, {4, 50}}, 16.0, 2, 2, 0, 0, 2},
        {"no interval known: never late", {{1, 0}, {2, 500}}, 0.0, 2, 0, 0, 0, 2},
        {"no number: nothing counted", {{0, 0}, {0, 10}}, 16.0, 0, 0, 0, 0, 0},
        {"numbering started again", {{9, 0}, {2, 16}, {3, 32}}, 16.0, 3, 0, 0, 0, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FrameStats stats;
        for (const Paint& paint : row.paints) {
            stats.note(paint.serial, 1.5, paint.atMs, row.intervalMs);
        }
        EXPECT_EQ(stats.newFrames, row.newFrames);
        EXPECT_EQ(stats.skipped, row.skipped);
        EXPECT_EQ(stats.repeats, row.repeats);
        EXPECT_EQ(stats.late, row.late);
        EXPECT_EQ(stats.painted, row.painted);
        EXPECT_EQ(stats.startMs, 0);
    }
}

TEST(FrameStats, TheMinutesLineSumsThePeriodAndStartsTheNext) {
    FrameStats stats;
    stats.note(5, 2.0, 1000, 16.0);
    stats.note(5, 4.0, 1016, 16.0);
    stats.note(8, 3.0, 1050, 16.0);
    EXPECT_FALSE(stats.due(60999));
    EXPECT_TRUE(stats.due(61000));
    EXPECT_EQ(stats.summary("preview", 61000),
              "[preview] preview drawn the compatible way: 2 frames painted (0.0/s), 2 never "
              "painted (50.0%), 0 late by half a frame or more, 1 painted again; paint 3.00 ms "
              "(worst 4.0)");
    EXPECT_EQ(stats.painted, 0u);
    EXPECT_EQ(stats.paintMsWorst, 0.0);
    EXPECT_EQ(stats.startMs, 61000);
    // The last picture's number and time stay: the next one counts the pictures missed in
    // between, and is late against the last new one of the period before.
    stats.note(10, 1.0, 61016, 16.0);
    EXPECT_EQ(stats.skipped, 1u);
    EXPECT_EQ(stats.late, 1u);
    EXPECT_FALSE(stats.due(61016));
    EXPECT_EQ(stats.summary("vertical preview", 62016),
              "[preview] vertical preview drawn the compatible way: 1 frames painted (1.0/s), 1 "
              "never painted (50.0%), 1 late by half a frame or more, 0 painted again; paint "
              "1.00 ms (worst 1.0)");
    // Nothing painted in a period: no line is due however long it ran.
    EXPECT_FALSE(stats.due(200000));
}

}  // namespace
}  // namespace tandra
