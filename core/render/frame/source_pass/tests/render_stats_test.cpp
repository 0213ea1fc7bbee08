#include "render/frame/source_pass/render_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tandra::render {
namespace {

using std::chrono::milliseconds;

Uuid id_of(uint8_t last) {
    Uuid id;
    id.bytes[15] = last;
    return id;
}

TEST(RenderStats, LabelledTimesStartAtZeroAndAddUpUnderStageAndName) {
    RenderStats stats;
    const StatsClock::time_point start{};
    EXPECT_DOUBLE_EQ(add_labelled_time(stats, "live", "Cam", start, start + milliseconds(3)), 3.0);
    EXPECT_DOUBLE_EQ(add_labelled_time(stats, "live", "Cam", start, start + milliseconds(2)), 5.0);
    EXPECT_DOUBLE_EQ(add_labelled_time(stats, "draw", "Cam", start, start + milliseconds(1)), 1.0);
    EXPECT_DOUBLE_EQ(stats.labelled_times_ms.at("live: Cam"), 5.0);
    EXPECT_DOUBLE_EQ(stats.labelled_times_ms.at("draw: Cam"), 1.0);
}

TEST(RenderStats, AStartInTheFutureCountsAsNoTime) {
    RenderStats stats;
    const StatsClock::time_point now{};
    EXPECT_DOUBLE_EQ(add_labelled_time(stats, "live", "A", now + milliseconds(50), now), 0.0);
    EXPECT_DOUBLE_EQ(elapsed_ms(now + milliseconds(1), now), 0.0);
    EXPECT_DOUBLE_EQ(elapsed_ms(now, now + std::chrono::microseconds(1500)), 1.5);
}

TEST(RenderStats, IntakesAddUpAndTakeTheNewName) {
    RenderStats stats;
    const StatsClock::time_point start{};
    const Uuid source = id_of(1);
    record_source_intake(stats, source, "Old", true, 100, start, {0, 4'000'000},
                         start + milliseconds(6));
    record_source_intake(stats, source, "New", false, 50, start, {1, 0},
                         start + milliseconds(2));
    const ScreenUploadRecord& entry = stats.source_intake.at(source);
    EXPECT_EQ(entry.id, source);
    EXPECT_EQ(entry.name, "New");
    EXPECT_EQ(entry.uploaded, 2u);
    EXPECT_EQ(entry.upload_bytes, 150u);
    EXPECT_DOUBLE_EQ(entry.upload_ms, 8.0);
    EXPECT_DOUBLE_EQ(entry.upload_max_ms, 6.0);
    EXPECT_DOUBLE_EQ(entry.latency_ms, 1004.0);
    EXPECT_DOUBLE_EQ(entry.latency_max_ms, 1000.0);
    EXPECT_EQ(entry.on_card, 0);

    record_page_intake(stats, source, "Page", true, 7, start, {0, 500'000},
                       start + milliseconds(1));
    const PageUploadRecord& page = stats.page_intake.at(source);
    EXPECT_EQ(page.name, "Page");
    EXPECT_EQ(page.uploaded, 1u);
    EXPECT_EQ(page.upload_bytes, 7u);
    EXPECT_DOUBLE_EQ(page.upload_ms, 1.0);
    EXPECT_DOUBLE_EQ(page.latency_max_ms, 0.5);
    EXPECT_EQ(page.on_card, 1);
}

TEST(RenderStats, AMaximumThatIsNotANumberTakesTheNextValue) {
    RenderStats stats;
    const StatsClock::time_point start{};
    ScreenUploadRecord& entry = stats.source_intake[id_of(2)];
    entry.upload_max_ms = std::numeric_limits<double>::quiet_NaN();
    entry.latency_max_ms = std::numeric_limits<double>::quiet_NaN();
    record_source_intake(stats, id_of(2), "S", false, 1, start, {0, 2'000'000},
                         start + milliseconds(3));
    EXPECT_DOUBLE_EQ(entry.upload_max_ms, 3.0);
    EXPECT_DOUBLE_EQ(entry.latency_max_ms, 2.0);
}

TEST(RenderStats, TopEntriesRankByTheTotalOrderOfDoubles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        TimeTable table;
        size_t count;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{{"a", 3.0}, {"b", std::fabs(nan)}, {"c", -0.0}, {"d", 0.0}}, 3, {"b", "a", "d"}},
        {{{"x", 1.0}, {"y", 2.0}}, 16, {"y", "x"}},
        {{{"inf", std::numeric_limits<double>::infinity()}, {"neg", -std::fabs(nan)},
          {"low", -std::numeric_limits<double>::infinity()}},
         3,
         {"inf", "low", "neg"}},
        {{}, 8, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : top_entries(c.table, c.count)) {
            keys.push_back(key);
        }
        EXPECT_EQ(keys, c.expected);
    }
}

}  // namespace
}  // namespace tandra::render
