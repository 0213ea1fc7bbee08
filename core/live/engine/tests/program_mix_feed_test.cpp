// The program mix feed's loop: a quiet spell of the mixer (a wait that times out) is waited
// through, and only the tap's end or the encode's ends the feed.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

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
