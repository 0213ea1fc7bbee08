#include "output/captions/caption_schedule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "caption_drain.h"
#include "output/captions/caption_merge.h"
#include "output/captions/caption_registry.h"
#include "output/captions/caption_sei.h"
#include "output/captions/caption_send.h"

namespace tandra::output {
namespace {

// The frames of a run at `fps` from time 0 that took a pair, by frame number.
std::vector<int> frames_with_pairs(CaptionState& state, double fps, int frames) {
    std::vector<int> taken;
    for (int frame = 0; frame < frames; ++frame) {
        if (next_caption_pair(state, frame / fps)) {
            taken.push_back(frame);
        }
    }
    return taken;
}

TEST(CaptionSchedule, At30FramesASecondEveryFrameTakesAPair) {
    CaptionState state;
    queue_caption(state, "Good evening, everyone.");
    const size_t pairs = pending_pairs(state.line, state.pairs, state.items);
    ASSERT_GT(pairs, 10u);
    const std::vector<int> taken = frames_with_pairs(state, 30.0, 200);
    ASSERT_EQ(taken.size(), pairs);
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i], static_cast<int>(i));
    }
}

TEST(CaptionSchedule, At60FramesASecondEverySecondFrameTakesAPair) {
    CaptionState state;
    queue_caption(state, "Good evening, everyone.");
    const size_t pairs = pending_pairs(state.line, state.pairs, state.items);
    const std::vector<int> taken = frames_with_pairs(state, 60.0, 400);
    ASSERT_EQ(taken.size(), pairs);
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i], static_cast<int>(2 * i));
    }
}

TEST(CaptionSchedule, ATimeNotLaterThanTheLastPairGetsNothing) {
    CaptionState state;
    queue_caption(state, "one two three.");
    ASSERT_TRUE(next_caption_pair(state, 5.0));
    EXPECT_FALSE(next_caption_pair(state, 5.0));
    EXPECT_FALSE(next_caption_pair(state, 4.0));
    EXPECT_FALSE(next_caption_pair(state, 5.03));
    EXPECT_FALSE(next_caption_pair(state, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(next_caption_pair(state, 5.034));
}

TEST(CaptionSchedule, TheLastWordOfAnOpenSentenceWaitsHalfASecond) {
    CaptionState state;
    queue_caption(state, "hello");
    queue_caption(state, "hello world");
    ASSERT_TRUE(state.hold);
    std::vector<std::optional<BytePair>> given;
    for (int frame = 0; frame < 40; ++frame) {
        given.push_back(next_caption_pair(state, frame / 30.0));
    }
    // "hello": six row pairs, "he", "ll"; then "o" alone as the wait begins at frame 8.
    for (int frame = 0; frame < 8; ++frame) {
        EXPECT_TRUE(given[frame]) << frame;
    }
    EXPECT_EQ(given[7], make_pair('l', 'l'));
    EXPECT_EQ(given[8], (BytePair{with_parity('o'), 0x80}));
    // Nothing until 0.5 s of video time has passed since frame 8.
    for (int frame = 9; frame < 23; ++frame) {
        EXPECT_FALSE(given[frame]) << frame;
    }
    EXPECT_EQ(given[23], make_pair(' ', 'w'));
    EXPECT_EQ(given[24], make_pair('o', 'r'));
    EXPECT_EQ(given[25], make_pair('l', 'd'));
    EXPECT_FALSE(given[26]);
}

TEST(CaptionSchedule, ARevisionBeforeTheWaitEndsReplacesTheHeldWord) {
    CaptionState state;
    queue_caption(state, "we see");
    queue_caption(state, "we see the");
    ASSERT_TRUE(state.hold);
    double time = 0;
    // Until only the held word is left.
    while (!(state.items.size() == 1 && state.pairs.empty())) {
        next_caption_pair(state, time);
        time += 1 / 30.0;
        ASSERT_LT(time, 10.0);
    }
    next_caption_pair(state, time);  // the wait begins
    ASSERT_TRUE(state.hold_start);
    queue_caption(state, "we see them.");
    ASSERT_EQ(state.items.size(), 1u);
    EXPECT_EQ(std::get<TextItem>(state.items.front()).word, "them.");
    EXPECT_FALSE(state.hold);
    EXPECT_TRUE(next_caption_pair(state, time + 1 / 30.0));
}

TEST(CaptionSchedule, TenSecondsWithoutTextEraseTheCaptionTwice) {
    CaptionState state;
    queue_caption(state, "all done.");
    const Drained drained = drain_captions(state, 0.0);
    ASSERT_FALSE(drained.pairs.empty());
    const double last = *state.last_pair_time;
    std::vector<std::pair<int, BytePair>> given;
    for (int frame = 1; frame < 400; ++frame) {
        if (auto pair = next_caption_pair(state, last + frame / 30.0)) {
            given.emplace_back(frame, *pair);
        }
    }
    int idle_frame = 1;
    while ((last + idle_frame / 30.0) - last < 10.0) {
        ++idle_frame;
    }
    ASSERT_EQ(given.size(), 2u);
    EXPECT_NEAR(idle_frame, 300, 1);
    EXPECT_EQ(given[0], std::make_pair(idle_frame, erase_displayed));
    EXPECT_EQ(given[1], std::make_pair(idle_frame + 1, erase_displayed));
    EXPECT_FALSE(state.showing);
    EXPECT_TRUE(state.words.empty());
}

TEST(CaptionSchedule, ABlankTextErasesTwiceOnTheNextFrames) {
    CaptionState state;
    queue_caption(state, "something");
    drain_captions(state, 0.0);
    EXPECT_TRUE(state.showing);
    const double last = *state.last_pair_time;
    EXPECT_EQ(queue_caption(state, ""), 0u);
    EXPECT_EQ(next_caption_pair(state, last + 1 / 30.0), erase_displayed);
    EXPECT_EQ(next_caption_pair(state, last + 2 / 30.0), erase_displayed);
    EXPECT_FALSE(next_caption_pair(state, last + 3 / 30.0));
    EXPECT_FALSE(next_caption_pair(state, last + 20.0));  // nothing shown: no idle erase
}

TEST(CaptionSchedule, TheNalUnitCarriesThePairAndNothingComesWithoutOne) {
    auto queue = new_caption_queue();
    EXPECT_FALSE(next_caption_nal(*queue, 0.0));
    queue_caption(*queue->state.strict(), "Hi.");
    const std::optional<std::vector<uint8_t>> nal = next_caption_nal(*queue, 1.0);
    ASSERT_TRUE(nal);
    EXPECT_EQ(*nal, caption_sei_nal(roll_up_two));
}

TEST(CaptionSchedule, TextsArriveWhileTheEncodeTakesPairs) {
    auto queue = new_caption_queue();
    std::atomic<bool> done{false};
    std::thread sender([&] {
        std::string text;
        for (int i = 0; i < 300; ++i) {
            text += (i % 7 == 6) ? "word.\n" : "word ";
            send_captions(text, system_clock(), [](std::string_view) {});
        }
        done = true;
    });
    int frame = 0;
    size_t given = 0;
    while (!done) {
        given += next_caption_nal(*queue, frame++ / 30.0).has_value() ? 1 : 0;
    }
    sender.join();
    auto state = queue->state.strict();
    EXPECT_LE(state->tentative, state->items.size());
    EXPECT_LE(pending_pairs(state->line, state->pairs, state->items), caption_backlog_pairs);
    const Drained rest = drain_captions(*state, frame / 30.0);
    EXPECT_GT(given + rest.pairs.size(), 0u);
    EXPECT_TRUE(state->items.empty());
}

TEST(CaptionSchedule, ABrokenStateLockFailsWithItsName) {
    auto queue = new_caption_queue();
    try {
        auto state = queue->state.strict();
        throw std::runtime_error("the holder failed");
    } catch (const std::runtime_error&) {
    }
    try {
        next_caption_nal(*queue, 0.0);
        FAIL() << "a broken lock was taken";
    } catch (const BrokenLock& broken) {
        EXPECT_TRUE(std::string(broken.what()).starts_with("caption state"));
    }
}

}  // namespace
}  // namespace tandra::output
