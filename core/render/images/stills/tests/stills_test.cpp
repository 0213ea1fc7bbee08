#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/images/stills/picture_pouring.h"
#include "render/images/stills/still_budget.h"

namespace tandra::render {
namespace {

TEST(StillBudget, TheOldestGoFirstAndPicturesOnAirInTheLastMinuteStay) {
    const int64_t now = 1'000'000;
    const std::vector<StillCandidate> candidates = {
        {"recent.png", 100, now - 59'999},   // protected
        {"old.png", 100, now - 500'000},
        {"never-b.png", 100, std::nullopt},  // a read-ahead picture never shown
        {"never-a.png", 100, std::nullopt},
        {"older.png", 100, now - 600'000},
    };
    struct Case {
        uint64_t budget;
        std::vector<std::string> evicted;
    };
    const Case cases[] = {
        {500, {}},
        {300, {"never-a.png", "never-b.png"}},
        {150, {"never-a.png", "never-b.png", "older.png", "old.png"}},
        {0, {"never-a.png", "never-b.png", "older.png", "old.png"}},
    };
    for (const Case& c : cases) {
        const Evictions e = choose_evictions(candidates, c.budget, now);
        EXPECT_EQ(e.paths, c.evicted) << c.budget;
        EXPECT_EQ(e.kept_bytes, 500 - 100 * c.evicted.size());
    }
    EXPECT_EQ(room_for_reads(1000, 600, 300), 100u);
    EXPECT_EQ(room_for_reads(1000, 600, 500), 0u);
    // Sizes past 64 bits saturate rather than wrap into room that isn't there.
    EXPECT_EQ(room_for_reads(1000, 600, UINT64_MAX), 0u);
    const Evictions huge = choose_evictions({{"a.png", UINT64_MAX, std::nullopt},
                                             {"b.png", UINT64_MAX, std::nullopt},
                                             {"c.png", 10, now}},
                                            1000, now);
    EXPECT_EQ(huge.paths, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(huge.kept_bytes, 10u);
}

TEST(StillBudget, BackgroundReadsTakeWhatFitsRecentlyShownFirst) {
    const std::vector<StillCandidate> candidates = {
        {"big.png", 600, std::nullopt},
        {"small.png", 100, std::nullopt},
        {"shown-long-ago.png", 300, 10},
        {"shown-lately.png", 300, 20},
    };
    EXPECT_EQ(choose_budgeted_reads(candidates, 1000),
              (std::vector<std::string>{"shown-lately.png", "shown-long-ago.png", "small.png"}));
    EXPECT_EQ(choose_budgeted_reads(candidates, 0), std::vector<std::string>{});
    EXPECT_EQ(choose_budgeted_reads({{"a", unknown_picture_bytes, std::nullopt}}, 33177599),
              std::vector<std::string>{});
}

TEST(StillBudget, ARandomPickReadsAheadOnlyThePickedFileAndTheNextFew) {
    const std::vector<std::string> files = {"1", "2", "3", "4", "5", "6"};
    EXPECT_EQ(random_pick_prefetch(files, 4), (std::vector<std::string>{"5", "6", "1", "2"}));
    EXPECT_EQ(random_pick_prefetch({"1", "2"}, 1), (std::vector<std::string>{"2", "1"}));
    EXPECT_TRUE(random_pick_prefetch({}, 0).empty());
}

TEST(PicturePouring, TwelveMebibytesOfRowsReachTheCardEachFrame) {
    std::vector<PouringPicture> queue = {{3840, 2160, 0, false}};
    std::vector<uint32_t> rows;
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<RowsToWrite> writes = plan_pouring(queue);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].first_row, queue[0].rows_written);
        rows.push_back(writes[0].rows);
        queue[0].rows_written += writes[0].rows;
    }
    EXPECT_EQ(rows, (std::vector<uint32_t>{819, 819, 522}));
    EXPECT_TRUE(plan_pouring({}).empty());

    // Pictures wanted now go first; a row larger than the budget is written whole.
    const std::vector<PouringPicture> mixed = {{10, 10, 0, false}, {10, 10, 0, true}};
    EXPECT_EQ(plan_pouring(mixed, 400),
              (std::vector<RowsToWrite>{{1, 0, 10}}));
    EXPECT_EQ(plan_pouring({{100, 2, 0, false}}, 8), (std::vector<RowsToWrite>{{0, 0, 1}}));
    EXPECT_EQ(plan_pouring(mixed, 1000),
              (std::vector<RowsToWrite>{{1, 0, 10}, {0, 0, 10}}));
}

}  // namespace
}  // namespace tandra::render
