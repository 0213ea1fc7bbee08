#include "output/stream_ops/text_pieces.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::output {
namespace {

using Lines = std::vector<std::string>;

TEST(RecentLines, TheLinesAfterTheFirstFewOldestFirst) {
    const std::deque<std::string> queue{"a", "b", "c", "d", "e"};
    EXPECT_EQ(recent_lines_from(queue, 0), (Lines{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(recent_lines_from(queue, 3), (Lines{"d", "e"}));
    EXPECT_EQ(recent_lines_from(queue, 5), Lines{});
}

TEST(RecentLines, SkippingMoreThanTheQueueHoldsGivesNothing) {
    const std::deque<std::string> queue{"a", "b", "c", "d", "e"};
    EXPECT_EQ(recent_lines_from(queue, 8), Lines{});
    EXPECT_EQ(recent_lines_from({}, 0), Lines{});
}

TEST(SplitAtBoundaries, EmptyPiecesAreLeftOut) {
    const std::vector<size_t> boundaries{0, 5, 5};
    EXPECT_EQ(split_at_boundaries("abcdefghi", boundaries), (Lines{"abcde", "fghi"}));
}

TEST(SplitAtBoundaries, TheLastPieceRunsToTheEndAndNothingComesBeforeTheFirst) {
    const std::vector<size_t> boundaries{2, 4};
    EXPECT_EQ(split_at_boundaries("abcdefghi", boundaries), (Lines{"cd", "efghi"}));
    const std::vector<size_t> at_end{9};
    EXPECT_EQ(split_at_boundaries("abcdefghi", at_end), Lines{});
    EXPECT_EQ(split_at_boundaries("abcdefghi", {}), Lines{});
}

}  // namespace
}  // namespace tandra::output
