// The program mix feed's loop: a quiet spell of the mixer (a wait that times out) is waited
// through, and only the tap's end or the encode's ends the feed.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "live/engine/program_mix_feed.h"

namespace tandra::live {
namespace {

using BlockResult = Receiver<audio::TapBlock>::RecvResult;

struct Inlet {
    ChannelEnds<output::SoundBlock> sound = make_channel<output::SoundBlock>(16);
    output::AudioInletRef ref{std::make_shared<output::AudioInlet>(
                                  "audio", std::optional<Sender<output::SoundBlock>>(
                                               std::move(sound.sender))),
                              std::make_shared<output::StatsCell>("status", output::EncodeStats{})};
};

audio::TapBlock block_of(uint64_t period) {
    auto samples = std::make_shared<audio::Block>();
    samples->fill(0.25f);
    return audio::TapBlock{period, std::move(samples), std::chrono::milliseconds(10 * period)};
}

TEST(ProgramMixFeed, AMixerLateByMoreThanAWaitKeepsFeedingTheEncode) {
    Inlet inlet;
    auto [unused_sender, tap] = make_channel<audio::TapBlock>(4);
    int waits = 0;
    // Three waits in a row time out (the mixer is late), then two blocks come and the tap ends.
    const TapWait wait = [&](Receiver<audio::TapBlock>&) -> BlockResult {
        ++waits;
        if (waits <= 3) {
            return std::unexpected(RecvError::TimedOut);
        }
        if (waits <= 5) {
            return block_of(static_cast<uint64_t>(waits));
        }
        return std::unexpected(RecvError::Disconnected);
    };
    std::atomic<bool> stopping{false};
    feed_mix_track(tap, wait, inlet.ref, 2, stopping);

    EXPECT_EQ(waits, 6) << "only the tap's end ends the feed";
    auto first = inlet.sound.receiver.try_recv();
    ASSERT_TRUE(first) << "the blocks after the late spell reach the encode";
    EXPECT_EQ(first->track, 2u);
    EXPECT_EQ(first->sequence, 4u);
    ASSERT_NE(first->samples, nullptr);
    EXPECT_EQ(first->samples->size(), audio::block_samples);
    auto second = inlet.sound.receiver.try_recv();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->sequence, 5u);
    EXPECT_FALSE(inlet.sound.receiver.try_recv());
}

// A period whose sound the mixer filled with silence for a late source is counted once in the
// encode's figures, whichever of its tracks brings it first; whole periods are not counted.
TEST(ProgramMixFeed, APeriodFilledWithSilenceIsCountedOnceWhicheverTrackBringsIt) {
    Inlet inlet;
    const auto filled_on = [](std::vector<uint64_t> filled) {
        return [filled, period = uint64_t{0}](Receiver<audio::TapBlock>&) mutable -> BlockResult {
            if (period == 8) {
                return std::unexpected(RecvError::Disconnected);
            }
            audio::TapBlock block = block_of(period);
            block.filled = std::ranges::find(filled, period) != filled.end();
            ++period;
            return block;
        };
    };
    auto [unused_sender, tap] = make_channel<audio::TapBlock>(4);
    std::atomic<bool> stopping{false};
    // Track 1 lacked a source's sound in periods 2 to 4, track 2 in 3 to 6.
    feed_mix_track(tap, filled_on({2, 3, 4}), inlet.ref, 0, stopping);
    feed_mix_track(tap, filled_on({3, 4, 5, 6}), inlet.ref, 1, stopping);
    EXPECT_EQ(inlet.ref.stats->strict()->audio_filled, 5u) << "each of the periods 2 to 6 once";
    auto [other_sender, other_tap] = make_channel<audio::TapBlock>(4);
    Inlet whole;
    feed_mix_track(other_tap, filled_on({}), whole.ref, 0, stopping);
    EXPECT_EQ(whole.ref.stats->strict()->audio_filled, 0u);
    int blocks = 0;
    while (inlet.sound.receiver.try_recv()) {
        ++blocks;
    }
    EXPECT_EQ(blocks, 16) << "the filled blocks go to the encode as every other";
}

TEST(ProgramMixFeed, AnEncodeThatTakesNoMoreSoundEndsTheFeed) {
    Inlet inlet;
    inlet.ref.audio->strict()->reset();  // the encode stopped
    auto [unused_sender, tap] = make_channel<audio::TapBlock>(4);
    int waits = 0;
    const TapWait wait = [&](Receiver<audio::TapBlock>&) -> BlockResult {
        ++waits;
        return block_of(static_cast<uint64_t>(waits));
    };
    std::atomic<bool> stopping{false};
    feed_mix_track(tap, wait, inlet.ref, 0, stopping);
    EXPECT_EQ(waits, 1);
}

TEST(ProgramMixFeed, AStopEndsTheFeedBeforeItWaits) {
    Inlet inlet;
    auto [unused_sender, tap] = make_channel<audio::TapBlock>(4);
    int waits = 0;
    const TapWait wait = [&](Receiver<audio::TapBlock>&) -> BlockResult {
        ++waits;
        return std::unexpected(RecvError::TimedOut);
    };
    std::atomic<bool> stopping{true};
    feed_mix_track(tap, wait, inlet.ref, 0, stopping);
    EXPECT_EQ(waits, 0);
}

}  // namespace
}  // namespace tandra::live
