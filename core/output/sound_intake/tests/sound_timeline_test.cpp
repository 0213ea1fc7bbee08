#include "output/sound_intake/sound_timeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::output {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

const Clock::time_point epoch = Clock::time_point{} + std::chrono::hours(1);

// A block whose left samples count up from `first` and right ones are their negatives.
struct Block {
    explicit Block(uint64_t sequence, std::optional<Clock::time_point> made_at, float first = 1) {
        for (uint32_t i = 0; i < block_frames; ++i) {
            samples.push_back(first + static_cast<float>(i));
            samples.push_back(-(first + static_cast<float>(i)));
        }
        view = {sequence, samples, made_at};
    }
    std::vector<float> samples;
    SoundBlockView view;
};

struct FirstBlockCase {
    const char* name;
    milliseconds after_epoch;  // negative: before it
    bool packed;
    bool queued;
    size_t silence;        // zeros queued ahead of the block
    size_t frames_kept;    // of the block's 480
    int64_t sent;
};

class FirstSoundBlock : public testing::TestWithParam<FirstBlockCase> {};

TEST_P(FirstSoundBlock, LandsWhereItWasMadeAgainstTheFirstPicture) {
    const FirstBlockCase& c = GetParam();
    SoundTimeline timeline;
    timeline.packed = c.packed;
    const Block block(7, epoch + c.after_epoch);
    EXPECT_EQ(place_sound_block(timeline, block.view, epoch), c.queued);
    EXPECT_EQ(timeline.sent, c.sent);
    ASSERT_EQ(timeline.left.size(), c.silence + c.frames_kept);
    ASSERT_EQ(timeline.right.size(), timeline.left.size());
    for (size_t i = 0; i < c.silence; ++i) ASSERT_EQ(timeline.left[i], 0.0f);
    if (c.frames_kept > 0) {
        const float first = static_cast<float>(block_frames - c.frames_kept) + 1;
        EXPECT_EQ(timeline.left[c.silence], first);
        EXPECT_EQ(timeline.right[c.silence], -first);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstSoundBlock,
    testing::Values(
        FirstBlockCase{"aac_late_gets_silence", milliseconds(250), false, true, 12000, 480, 0},
        FirstBlockCase{"opus_late_starts_there", milliseconds(250), true, true, 0, 480, 12000},
        FirstBlockCase{"half_before_start_cut", milliseconds(-5), false, true, 0, 240, 0},
        FirstBlockCase{"wholly_before_start_dropped", milliseconds(-10), false, false, 0, 0, 0},
        FirstBlockCase{"on_the_epoch", milliseconds(0), false, true, 0, 480, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundTimeline, ABlockWithoutAnInstantOrBeforeTheEpochIsKnownStartsAtZero) {
    SoundTimeline without_instant;
    EXPECT_TRUE(place_sound_block(without_instant, Block(3, std::nullopt).view, epoch));
    SoundTimeline without_epoch;
    EXPECT_TRUE(place_sound_block(without_epoch, Block(3, epoch).view, std::nullopt));
    EXPECT_EQ(without_instant.left.size(), block_frames);
    EXPECT_EQ(without_epoch.base_offset, 0);
}

TEST(SoundTimeline, LaterBlocksGoBySequenceAndABlockHandedTwiceIsDropped) {
    SoundTimeline timeline;
    ASSERT_TRUE(place_sound_block(timeline, Block(10, epoch).view, epoch));
    // Its instant is far off, but the sequence number says it follows at once.
    ASSERT_TRUE(place_sound_block(timeline, Block(11, epoch + std::chrono::seconds(9)).view, epoch));
    EXPECT_EQ(timeline.left.size(), 2 * block_frames);
    EXPECT_FALSE(place_sound_block(timeline, Block(11, epoch).view, epoch));
    EXPECT_FALSE(place_sound_block(timeline, Block(9, epoch).view, epoch));  // before the first
    EXPECT_EQ(timeline.left.size(), 2 * block_frames);
}

TEST(SoundTimeline, ALongGapClosesAtMostOneSecondABlock) {
    SoundTimeline timeline;
    ASSERT_TRUE(place_sound_block(timeline, Block(0, epoch).view, epoch));
    // Three seconds of blocks missing: 48000 zeros now, then up to 48000 more with each block.
    ASSERT_TRUE(place_sound_block(timeline, Block(301, epoch).view, epoch));
    EXPECT_EQ(timeline.left.size(), 480 + 48000 + 480u);
    ASSERT_TRUE(place_sound_block(timeline, Block(302, epoch).view, epoch));
    EXPECT_EQ(timeline.left.size(), 480 + 48000 + 480 + 48000 + 480u);
    // The timeline catches up: the block at 303 lands 144960 samples in.
    ASSERT_TRUE(place_sound_block(timeline, Block(303, epoch).view, epoch));
    ASSERT_TRUE(place_sound_block(timeline, Block(304, epoch).view, epoch));
    EXPECT_EQ(timeline.left.size(), 305 * 480u);
}

TEST(SoundTimeline, AnOddLastFloatIsIgnored) {
    SoundTimeline timeline;
    const std::vector<float> odd = {1, 2, 3};
    ASSERT_TRUE(place_sound_block(timeline, {0, odd, std::nullopt}, std::nullopt));
    EXPECT_EQ(timeline.left.size(), 1u);
    EXPECT_EQ(timeline.right.size(), 1u);
}

}  // namespace
}  // namespace tandra::output
