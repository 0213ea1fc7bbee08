// The VOD-safe mix of several encodes comes from the engine's one VOD share: each encode that
// asks for track 99 joins it, receives every block, and leaves it when its feed stops; the share
// ends with the engine's tap.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "audio/engine/audio_engine.h"
#include "live/engine/program_mix_feed.h"
#include "quillet/feeds/vod_shares.h"

namespace tandra::live {
namespace vod_mix_share_test {
namespace {

using namespace std::chrono_literals;

struct Inlet {
    ChannelEnds<output::SoundBlock> sound = make_channel<output::SoundBlock>(1000);
    output::AudioInletRef ref{std::make_shared<output::AudioInlet>(
                                  "audio", std::optional<Sender<output::SoundBlock>>(
                                               std::move(sound.sender))),
                              std::make_shared<output::StatsCell>("status", output::EncodeStats{})};
};

// The next VOD block the encode received, waited for at most a bound only a hang reaches.
std::optional<output::SoundBlock> next_vod(Inlet& inlet) {
    auto sound = inlet.sound.receiver.recv_timeout(30s);
    if (!sound) return std::nullopt;
    EXPECT_EQ(sound->track, 99u);
    return std::move(*sound);
}

void drain(Inlet& inlet) {
    while (inlet.sound.receiver.try_recv()) {
    }
}

TEST(VodMixShare, TwoEncodesShareOneTapAndOneKeepsItsSoundWhenTheOtherStops) {
    auto started = audio::start_audio_engine();
    ASSERT_TRUE(started) << started.error().message;
    std::unique_ptr<audio::AudioEngine> engine = std::move(*started);
    const size_t workers_before = quillet::vod_shares().worker_count();
    const uint64_t vod[] = {99};

    Inlet first;
    Inlet second;
    Result<ProgramMixFeed> one = start_program_mix_feed(*engine, first.ref, vod);
    ASSERT_TRUE(one) << one.error().message;
    Result<ProgramMixFeed> two = start_program_mix_feed(*engine, second.ref, vod);
    ASSERT_TRUE(two) << two.error().message;
    EXPECT_EQ(quillet::vod_shares().worker_count(), workers_before + 1) << "one tap for both";
    {
        auto shares = quillet::vod_shares().shares.strict();
        ASSERT_EQ(shares->size(), 1u);
        EXPECT_EQ(shares->front().sinks.size(), 2u);
    }
    ASSERT_TRUE(next_vod(first)) << "the first encode hears the VOD mix";
    ASSERT_TRUE(next_vod(second)) << "the second encode hears it too";

    one->stop();
    drain(first);
    // The stopped feed leaves on the next block the share hands on (the second encode may still
    // hold blocks from before); the other keeps receiving.
    const auto until = std::chrono::steady_clock::now() + 30s;
    size_t sinks = 2;
    while (sinks != 1 && std::chrono::steady_clock::now() < until) {
        ASSERT_TRUE(next_vod(second));
        auto shares = quillet::vod_shares().shares.strict();
        ASSERT_EQ(shares->size(), 1u);
        sinks = shares->front().sinks.size();
    }
    EXPECT_EQ(sinks, 1u);
    drain(second);
    ASSERT_TRUE(next_vod(second)) << "the other encode keeps hearing the VOD mix";
    drain(first);
    EXPECT_FALSE(first.sound.receiver.try_recv()) << "nothing after its stop";

    engine.reset();  // the tap closes: the share goes, its worker ends
    quillet::vod_shares().join_workers();
    EXPECT_EQ(quillet::vod_shares().worker_count(), 0u);
    EXPECT_TRUE(quillet::vod_shares().shares.strict()->empty());
}

}  // namespace
}  // namespace vod_mix_share_test
}  // namespace tandra::live
