// The program mix feed's loop: a quiet spell of the mixer (a wait that times out) is waited
// through; the tap's end, the encode's, a stop or the sound reaching the finish ends the feed.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "live/engine/program_mix_feed.h"

namespace tandra::live {
namespace {

using namespace std::chrono_literals;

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
    FeedEnd end;
    feed_mix_track(tap, wait, inlet.ref, 2, end);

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

// A feed asked to finish at an instant hands every block up to the one that reaches it, late as
// they come, and ends without being stopped.
TEST(ProgramMixFeed, AFeedFinishingAtAnInstantHandsTheSoundUpToItAndEnds) {
    Inlet inlet;
    auto [unused_sender, tap] = make_channel<audio::TapBlock>(4);
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    FeedEnd end;
    end.until_ns.store((now + 55ms).count());
    int waits = 0;
    const TapWait wait = [&](Receiver<audio::TapBlock>&) -> BlockResult {
        ++waits;
        if (waits % 2 == 0) {
            return std::unexpected(RecvError::TimedOut);  // the mixer late
        }
        audio::TapBlock block = block_of(static_cast<uint64_t>(waits / 2));
        block.start += now;
        return block;
    };
    feed_mix_track(tap, wait, inlet.ref, 0, end);
    std::vector<uint64_t> handed;
    while (auto block = inlet.sound.receiver.try_recv()) {
        handed.push_back(block->sequence);
    }
    EXPECT_EQ(handed, (std::vector<uint64_t>{0, 1, 2, 3, 4, 5}))
        << "period 5 runs from 50 to 60 ms and reaches the instant";
}

TEST(ProgramMixFeed, AFeedPastItsFinishByTheGraceEndsWithoutTheSound) {
    Inlet inlet;
    auto [unused_sender, tap] = make_channel<audio::TapBlock>(4);
    FeedEnd end;
    const auto long_ago = std::chrono::steady_clock::now() - feed_finish_grace - 1s;
    end.until_ns.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           long_ago.time_since_epoch())
                           .count());
    int waits = 0;
    const TapWait wait = [&](Receiver<audio::TapBlock>&) -> BlockResult {
        ++waits;
        return std::unexpected(RecvError::TimedOut);
    };
    feed_mix_track(tap, wait, inlet.ref, 0, end);
    EXPECT_EQ(waits, 0) << "a mixer that stalled doesn't hold the stop";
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
    FeedEnd end;
    feed_mix_track(tap, wait, inlet.ref, 0, end);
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
    FeedEnd end;
    end.stopping.store(true);
    feed_mix_track(tap, wait, inlet.ref, 0, end);
    EXPECT_EQ(waits, 0);
}

}  // namespace
}  // namespace tandra::live
